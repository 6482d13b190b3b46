// Start-up to the main window shown, against a minimal Qt Widgets window: each is started as a
// new process, in turn, and timed until it reports its window painted. The main window starts
// beside empty settings and schedule files, as on a first run.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double secondsToShown(const QString &program, const QStringList &arguments = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000)) {
            std::fprintf(stderr, "%s did not report its window\n", qPrintable(program));
            std::exit(1);
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    process.waitForFinished(-1);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // A copy of the program in a folder of its own, so its files sit beside it.
    QTemporaryDir dir;
    const QString mainWindow = dir.filePath(QStringLiteral("FanRoomPoster"));
    if (!QFile::copy(QStringLiteral(STARTUP_MAIN_WINDOW), mainWindow))
        return 1;
    for (const char *extension : {".INI", ".lst", ".Text"}) {
        QFile file(mainWindow + QLatin1String(extension));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }

    const QString minimalWindow = QStringLiteral(STARTUP_MINIMAL_WINDOW);
    const QStringList withText = {QStringLiteral("--text")};
    std::vector<double> minimal, text, program;
    secondsToShown(QStringLiteral(STARTUP_MINIMAL_WINDOW)); // warms the disk cache for both
    secondsToShown(mainWindow);
    for (int round = 0; round < rounds; ++round) {
        minimal.push_back(secondsToShown(minimalWindow));
        text.push_back(secondsToShown(minimalWindow, withText));
        program.push_back(secondsToShown(mainWindow));
    }
    const double m = median(program), b = median(minimal), t = median(text);
    std::printf("start-up to the window shown (QPA %s), median of %d rounds\n",
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")), rounds);
    std::printf("  %-22s %8.4f s   baseline %-26s %8.4f s   ratio %6.3fx (target <= 1.2x)\n", "main window:", m,
                "minimal 884x489 window:", b, m / b);
    // Not a target: how much of the gap any line of text already costs. The minimal window never
    // sets up the system's fonts while it runs (Qt does that at its exit); any window that shows
    // text pays for it, and that set-up alone costs about as much as the minimal start-up.
    std::printf("  %-22s %8.4f s   baseline %-26s %8.4f s   ratio %6.3fx (for reference)\n", "main window:", m,
                "the same with one text line:", t, m / t);
    return 0;
}
