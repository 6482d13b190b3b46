// How late each clock tick lands after its whole second, over real ticks (60 s by default).
#include "FakePlatform.h"
#include "UnitMain.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The fake platform on the real clock, noting every reading so a tick's first one can be found.
class RealClockPlatform : public FakePlatform {
public:
    QDateTime now() const override
    {
        const QDateTime t = QDateTime::currentDateTime();
        readings.push_back(t);
        return t;
    }
    mutable std::vector<QDateTime> readings;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;

    RealClockPlatform platform;
    platform.exePath = QStringLiteral("/nonexistent/FanRoomPoster");
    TFormMain window(platform);

    std::vector<int> lateness;
    size_t seen = platform.readings.size();
    // Connected after the window's own handler, so it runs right after each tick.
    QObject::connect(window.Timer1, &QTimer::timeout, &window, [&] {
        if (platform.readings.size() > seen)
            lateness.push_back(platform.readings[seen].time().msec());
        seen = platform.readings.size();
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();

    if (lateness.empty())
        return 1;
    std::sort(lateness.begin(), lateness.end());
    std::printf("%zu ticks: lateness after the whole second median %d ms, max %d ms\n", lateness.size(),
                lateness[lateness.size() / 2], lateness.back());
    return 0;
}
