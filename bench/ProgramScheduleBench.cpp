// The real program with a schedule of 100,000 entries (the first argument sets the number),
// started as a user starts it, on an X display:
// - start to visible window: from the process's start until its window is mapped on the screen,
//   less the same with an empty schedule, against GNU sort of the same file;
// - SIGTERM to exit (the close saves the schedule): less the same with one entry, against `cp`
//   of the file and `sync` of the copy.
// Each figure is the median of several rounds, printed with its baseline from the same run.
// The window is looked for every 5 ms.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

using namespace BenchSupport;

namespace {

constexpr int rounds = 5;

// Whether a top-level window of the process is mapped. The display has no window manager, so
// the program's windows are children of the root.
bool hasVisibleWindow(Display *display, Atom pidAtom, qint64 pid)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data)
                == Success
            && data && items == 1 && format == 32)
            found = qint64(*reinterpret_cast<unsigned long *>(data)) == pid;
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}

struct Run {
    double toWindow = 0;
    double termToExit = 0;
};

// One start of the program in its folder: until its window shows, then from SIGTERM to its end.
Run runProgram(Display *display, const QString &program)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program);
    if (!process.waitForStarted())
        std::exit(1);
    // Asked once: the window is looked for every 5 ms.
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    while (!hasVisibleWindow(display, pidAtom, process.processId())) {
        if (process.state() != QProcess::Running || timer.elapsed() > 120000) {
            std::fprintf(stderr, "the program showed no window\n");
            std::exit(1);
        }
        QThread::msleep(5);
    }
    Run run;
    run.toWindow = timer.nsecsElapsed() / 1e9;
    QThread::msleep(300); // past the first paints and timers
    timer.restart();
    process.terminate();
    process.waitForFinished(-1);
    run.termToExit = timer.nsecsElapsed() / 1e9;
    return run;
}

// The program's folder with the schedule in it, as a portable copy; every file the last run
// wrote is removed first, so each round reads the same schedule.
QString preparedFolder(const QString &folder, const QByteArray &schedule)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/FanRoomPoster");
    if (!QFile::copy(QStringLiteral(PROGRAM_PATH), program) || !writeFile(program + QStringLiteral(".lst"), schedule)
        || !writeFile(program + QStringLiteral(".INI"), {}) || !writeFile(program + QStringLiteral(".Text"), {}))
        std::exit(1);
    return program;
}

std::vector<Run> runRounds(Display *display, const QString &folder, const QByteArray &schedule)
{
    std::vector<Run> runs;
    runs.reserve(rounds);
    for (int round = 0; round < rounds; ++round)
        runs.push_back(runProgram(display, preparedFolder(folder, schedule)));
    return runs;
}

double medianOf(const std::vector<Run> &runs, double Run::*figure)
{
    std::vector<double> values;
    values.reserve(runs.size());
    for (const Run &run : runs)
        values.push_back(run.*figure);
    return median(values);
}

void printFigure(const char *what, double measured, const char *baselineName, double baseline, const char *target)
{
    std::printf("  %-28s %7.3f s  baseline %-34s %7.3f s  ratio %5.2fx (%s)\n", what, measured, baselineName, baseline,
                measured / baseline, target);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display: run it with DISPLAY set (scripts/bench.sh starts Xvfb)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QByteArray schedule = makeScheduleFile(entries);
    const QByteArray oneEntry = makeScheduleFile(1);
    const QString file = dir.filePath(QStringLiteral("schedule.lst"));
    if (!writeFile(file, schedule))
        return 1;

    const std::vector<Run> empty = runRounds(display, dir.filePath(QStringLiteral("empty")), {});
    const std::vector<Run> single = runRounds(display, dir.filePath(QStringLiteral("one")), oneEntry);
    const std::vector<Run> large = runRounds(display, dir.filePath(QStringLiteral("large")), schedule);
    std::vector<double> sort, copy;
    for (int round = 0; round < rounds; ++round) {
        sort.push_back(gnuSortSeconds(file));
        const QString copied = file + QStringLiteral(".copy");
        copy.push_back(commandSeconds(QStringLiteral("cp"), {file, copied})
                       + commandSeconds(QStringLiteral("sync"), {copied}));
        QFile::remove(copied);
    }

    std::printf("the program with %d entries, %.1f MB, on X, median of %d rounds\n", entries,
                schedule.size() / 1048576.0, rounds);
    std::printf("  window with an empty schedule: %.3f s; SIGTERM to exit with one entry: %.3f s\n",
                medianOf(empty, &Run::toWindow), medianOf(single, &Run::termToExit));
    printFigure("start to visible window:", medianOf(large, &Run::toWindow) - medianOf(empty, &Run::toWindow),
                "sort -s -t TAB -k1,1 of the file:", median(sort), "target <= 1.5x");
    printFigure("SIGTERM to exit:", medianOf(large, &Run::termToExit) - medianOf(single, &Run::termToExit),
                "cp of the file + sync of the copy:", median(copy), "target <= 3x");
    XCloseDisplay(display);
    return 0;
}
