// A schedule file of 100,000 entries with shuffled dates (the count is the first argument): its
// load into the main window's list, its save, the peak memory of the load, and one Add and one
// Delete through the list model. Each figure is printed with a baseline measured in the same run
// (GNU sort of the same file, a copy of the same bytes with fsync, the file's size, a full
// re-sort of the list) and the ratio to it; times are medians of several rounds.
#include "BenchSupport.h"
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
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace BenchSupport;

namespace {

constexpr int rounds = 5;

// The real locale-aware ordering, as the desktop build uses it.
class BenchPlatform : public FakePlatform {
public:
    int compareLocale(const QString &a, const QString &b) const override { return collator.compare(a, b); }
    QCollator collator{QLocale::system()};
};

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

void printFigure(const char *what, const std::vector<double> &measured, const char *baselineName,
                 const std::vector<double> &baseline, const char *target)
{
    const double m = median(measured), b = median(baseline);
    std::printf("  %-22s %8.4f s   baseline %-26s %8.4f s   ratio %6.3fx (%s)\n", what, m, baselineName, b, m / b,
                target);
}

// What the save is held against: the same bytes copied into a file and flushed to the disk.
void copyWithFsync(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = source.readAll();
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
}

struct Window {
    explicit Window(const QString &exePath)
    {
        platform.exePath = exePath;
        form = std::make_unique<TFormMain>(platform);
        form->show();
        QCoreApplication::processEvents();
    }
    BenchPlatform platform;
    std::unique_ptr<TFormMain> form;
};

// Load as start-up does, until the list view has taken the rows.
void loadInto(TFormMain &form, const QString &path)
{
    ScheduleFile::loadInto(path, form.schedule());
    QCoreApplication::processEvents();
}

// Run in a fresh process, so memory freed by earlier rounds cannot hide the load's own peak.
int measureMemory(const QString &path)
{
    Window window(QStringLiteral("/nonexistent/FanRoomPoster"));
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) // resets the peak to the current size
        return 1;
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    loadInto(*window.form, path);
    std::printf("%lld %lld\n", statusKb("VmHWM:") - before, statusKb("VmRSS:") - before);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--memory") == 0)
        return measureMemory(QString::fromLocal8Bit(argv[2]));
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    const QString exePath = dir.filePath(QStringLiteral("FanRoomPoster"));
    const QString path = dir.filePath(QStringLiteral("bench.lst"));
    const QByteArray fileBytes = makeScheduleFile(entries);
    if (!writeFile(path, fileBytes))
        return 1;

    std::vector<double> load, sort, save, copy, add, remove, reset;
    int count = 0;
    for (int round = 0; round < rounds; ++round) {
        sort.push_back(gnuSortSeconds(path));
        Window window(exePath); // started before the load: only the load is timed
        ScheduleList &list = window.form->schedule();
        load.push_back(secondsOf([&] { loadInto(*window.form, path); }));
        count = list.count();

        const QString saved = dir.filePath(QStringLiteral("saved.lst"));
        save.push_back(secondsOf([&] { ScheduleFile::save(saved, list); }));
        copy.push_back(secondsOf([&] { copyWithFsync(saved, dir.filePath(QStringLiteral("copy.lst"))); }));

        // One entry in the middle of the schedule, added and deleted again.
        const ScheduleRecord record = list.records().at(count / 2);
        ScheduleList::EntryId id = 0;
        add.push_back(secondsOf([&] {
            id = list.append(record);
            QCoreApplication::processEvents();
        }));
        remove.push_back(secondsOf([&] {
            list.remove(id);
            QCoreApplication::processEvents();
        }));

        // What a single change must not cost: the same entries re-sorted and the model reset.
        const QList<ScheduleRecord> records = ScheduleFile::load(path);
        Window other(exePath);
        reset.push_back(secondsOf([&] {
            other.form->schedule().appendRecords(records);
            QCoreApplication::processEvents();
        }));
    }

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), path});
    child.waitForFinished(-1);
    const QList<QByteArray> kb = child.readAllStandardOutput().trimmed().split(' ');
    const double peakMb = kb.value(0).toDouble() / 1024, residentMb = kb.value(1).toDouble() / 1024;
    const double fileMb = fileBytes.size() / 1048576.0;

    std::printf("schedule file of %d entries, %.1f MB (locale %s), median of %d rounds\n", count, fileMb,
                qPrintable(QLocale::system().name()), rounds);
    printFigure("load into the list:", load, "GNU sort -s -k1,1:", sort, "target <= 1.5x");
    printFigure("save:", save, "copy of the bytes + fsync:", copy, "target <= 3x");
    std::printf("  %-22s %8.1f MB  baseline %-26s %8.1f MB  ratio %6.2fx (target <= 3.0x); resident after: %.1f MB\n",
                "peak memory of load:", peakMb, "the file's size:", fileMb, peakMb / fileMb, residentMb);
    printFigure("one Add (model):", add, "re-sort and model reset:", reset, "well below 1x");
    printFigure("one Delete (model):", remove, "re-sort and model reset:", reset, "well below 1x");
    return 0;
}
