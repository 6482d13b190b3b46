#pragma once

#include <QObject>
#include <QString>

#include <functional>

// A second start on the same schedule file brings the running copy's window forward instead of
// only saying that it runs. The running copy answers on the session bus under a name made from
// its schedule file, so copies on other schedule files never answer for each other.
namespace RunningCopy {

// The session-bus name of the copy that runs on this schedule file.
QString busName(const QString &schedulePath);

// Asks the copy that runs on the schedule file to bring its window forward; false when it could
// not be reached (no session bus, or it does not answer).
bool bringForward(const QString &schedulePath);

// Answers bringForward() for the window, as long as it lives.
class Answerer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fanroomposter.RunningCopy")

public:
    // bringForward restores the window from minimised, raises and focuses it.
    Answerer(const QString &schedulePath, std::function<void()> bringForward, QObject *parent = nullptr);

public slots:
    void Activate();

private:
    std::function<void()> m_bringForward;
};

} // namespace RunningCopy
