// Loads a schedule file of 100,000 entries with shuffled dates into the main window's list and
// saves it again, next to GNU sort ordering the same file by its first field.
#include "FakePlatform.h"
#include "ScheduleFile.h"
#include "UnitMain.h"

#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// The real locale-aware ordering, as the desktop build uses it.
class BenchPlatform : public FakePlatform {
public:
    int compareLocale(const QString &a, const QString &b) const override { return collator.compare(a, b); }
    QCollator collator{QLocale::system()};
};

QByteArray makeScheduleFile(int entries)
{
    std::vector<int> minutes(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i)
        minutes[size_t(i)] = i;
    std::shuffle(minutes.begin(), minutes.end(), std::mt19937(2021));
    const QDateTime base(QDate(2021, 11, 25), QTime(0, 0));
    QByteArray bytes;
    for (const int minute : minutes) {
        const QDateTime t = base.addSecs(qint64(minute) * 60 / 3); // some minutes repeat
        bytes += t.toString(QStringLiteral("yyyy/MM/dd HH:mm")).toUtf8();
        bytes += minute % 2
            ? "\t書込\tまもなく 18:15 です。回収をお願いします\thttps://www.kiravox.example/room/fan_club?room_id=1\r\n"
            : "\t終了\t\thttps://www.kiravox.example/room/fan_club?room_id=1\r\n";
    }
    return bytes;
}

double gnuSortSeconds(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess sort;
    sort.start(QStringLiteral("sort"),
               {QStringLiteral("-s"), QStringLiteral("-t\t"), QStringLiteral("-k1,1"), path, QStringLiteral("-o"),
                path + QStringLiteral(".sorted")});
    sort.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    BenchPlatform platform;
    platform.exePath = dir.filePath(QStringLiteral("FanRoomPoster"));
    TFormMain window(platform); // started before the file exists: the load is timed below
    window.show();
    QCoreApplication::processEvents();

    const QString path = dir.filePath(QStringLiteral("bench.lst"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(makeScheduleFile(entries));
    }

    QElapsedTimer timer;
    timer.start();
    const QList<ScheduleRecord> records = ScheduleFile::load(path);
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    window.schedule().appendRecords(records);
    const double listSeconds = timer.nsecsElapsed() / 1e9 - readSeconds;
    QCoreApplication::processEvents(); // the list view takes the new rows
    const double loadSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    ScheduleFile::save(dir.filePath(QStringLiteral("saved.lst")), window.schedule().records());
    const double saveSeconds = timer.nsecsElapsed() / 1e9;

    const double sortSeconds = gnuSortSeconds(path);
    std::printf("schedule file of %d entries (locale %s)\n", window.schedule().count(),
                qPrintable(QLocale::system().name()));
    std::printf("  load into the list: %.3f s (%.1fx GNU sort -s)\n", loadSeconds, loadSeconds / sortSeconds);
    std::printf("    read and split:   %.3f s, into the list %.3f s, view %.3f s\n", readSeconds, listSeconds,
                loadSeconds - readSeconds - listSeconds);
    std::printf("  save:               %.3f s\n", saveSeconds);
    std::printf("  GNU sort -s -k1,1:  %.3f s\n", sortSeconds);
    return 0;
}
