// Start-up with large schedule files: one of about 200 MB (the first argument sets the MB) and
// one of three lines of 10 MB each. For each, a fresh process starts the main window with the file
// beside it and reports the window's peak memory above its own start, the time until the window
// is on the screen and the longest the event loop then stood still within three seconds, then the
// peak again after the close, which saves the schedule. Each
// figure is printed with its baseline: the file's size, GNU sort of the same file, and the same
// window started without a schedule.
#include "BenchSupport.h"
#include "FakePlatform.h"
#include "FirstPaint.h"
#include "UnitMain.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace BenchSupport;

namespace {

// The window as the program starts it, with the files beside `exePath`. Prints the peak memory
// above the start (KB), the seconds to the first paint, the longest gap (ms) between 10 ms timer
// ticks in the three seconds after it, the peak (KB) after the close and the close's seconds.
int runWindow(const QString &exePath)
{
    FakePlatform platform;
    platform.exePath = exePath;
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) // resets the peak to the current size
        return 1;
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    TFormMain form(platform);
    form.show();
    QWidget &window = form;
    reportWhenPainted(window);
    const double toWindow = timer.nsecsElapsed() / 1e9;

    qint64 longestGap = 0, last = timer.elapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = timer.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
    });
    tick.start(10);
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    const qint64 startPeak = statusKb("VmHWM:") - before;

    // The close saves the schedule too.
    timer.restart();
    form.close();
    const double closing = timer.nsecsElapsed() / 1e9;
    for (const QString &entry : platform.logWith(QStringLiteral("error")))
        std::fprintf(stderr, "%s\n", qPrintable(entry));
    std::printf("%lld %.4f %lld %lld %.4f\n", startPeak, toWindow, longestGap, statusKb("VmHWM:") - before, closing);
    return 0;
}

// About `megabytes` of entries as the guides make them, each comment different.
QByteArray makeLargeSchedule(int megabytes)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(megabytes) * 1048576 + 4096);
    const QDateTime base(QDate(2021, 11, 25), QTime(0, 0));
    for (int i = 0; bytes.size() < qsizetype(megabytes) * 1048576; ++i) {
        // A shuffled order: the load has to sort.
        const qint64 minute = (qint64(i) * 7919) % 5000000;
        bytes += base.addSecs(minute * 60).toString(QStringLiteral("yyyy/MM/dd HH:mm")).toUtf8();
        if (i % 2) {
            bytes += "\t書込\tまもなく 18:15 です。回収をお願いします No.";
            bytes += QByteArray::number(i);
        } else {
            bytes += "\t終了\t";
        }
        bytes += "\thttps://www.kiravox.example/room/fan_club?room_id=1\r\n";
    }
    return bytes;
}

QByteArray makeLongLines()
{
    QByteArray bytes;
    const QByteArray word = QStringLiteral("まもなく回収をお願いします").toUtf8();
    for (int line = 0; line < 3; ++line) {
        bytes += "2021/11/25 18:1" + QByteArray::number(line) + "\t書込\t";
        bytes += word.repeated(qsizetype(10) * 1048576 / word.size());
        bytes += "\thttps://www.kiravox.example/room/fan_club?room_id=1\r\n";
    }
    return bytes;
}

struct Figures {
    double peakMb = 0, toWindow = 0, longestGapMs = 0, peakWithCloseMb = 0, closing = 0;
};

Figures startWindow(const QString &exePath)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window"), exePath});
    child.waitForFinished(-1);
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> values = lines.last().split(' ');
    return {values.value(0).toDouble() / 1024, values.value(1).toDouble(), values.value(2).toDouble(),
            values.value(3).toDouble() / 1024, values.value(4).toDouble()};
}

// Each start in a folder of its own: a window's close leaves its files behind.
void report(const char *what, const QString &folder, const QByteArray &bytes, const Figures &empty)
{
    QDir().mkpath(folder);
    const QString exePath = folder + QStringLiteral("/FanRoomPoster");
    const QString path = folder + QStringLiteral("/FanRoomPoster.lst");
    if (!writeFile(path, bytes))
        std::abort();
    const double fileMb = bytes.size() / 1048576.0;
    const double sort = gnuSortSeconds(path);
    const Figures f = startWindow(exePath);
    std::printf("%s, %.1f MB:\n", what, fileMb);
    std::printf("  %-26s %8.1f MB  baseline %-28s %8.1f MB  ratio %6.2fx (target <= 3.0x)\n",
                "peak memory of start-up:", f.peakMb, "the file's size:", fileMb, f.peakMb / fileMb);
    std::printf("  %-26s %8.3f s   baseline %-28s %8.3f s   ratio %6.2fx\n", "start to window shown:", f.toWindow,
                "GNU sort -s -k1,1 of the file:", sort, f.toWindow / sort);
    std::printf("  %-26s %8.0f ms  baseline %-28s %8.0f ms  (target <= 100 ms)\n",
                "longest stall after shown:", f.longestGapMs, "the same without schedule:", empty.longestGapMs);
    std::printf("  %-26s %8.1f MB  baseline %-28s %8.1f MB  ratio %6.2fx; the close took %.3f s\n",
                "peak with the close's save:", f.peakWithCloseMb, "the file's size:", fileMb,
                f.peakWithCloseMb / fileMb, f.closing);
    QFile::remove(path);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(QString::fromLocal8Bit(argv[2]));
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 200;

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    const Figures empty = startWindow(dir.filePath(QStringLiteral("empty/FanRoomPoster")));
    std::printf("the window without schedule: %.3f s to shown, longest stall %.0f ms\n", empty.toWindow,
                empty.longestGapMs);
    report("schedule of different comments", dir.filePath(QStringLiteral("large")), makeLargeSchedule(megabytes),
           empty);
    report("three lines of 10 MB", dir.filePath(QStringLiteral("long")), makeLongLines(), empty);
    return 0;
}
