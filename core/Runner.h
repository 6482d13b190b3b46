#pragma once

#include "BrowserAutomation.h"
#include "DateTimeText.h"
#include "Platform.h"
#include "PostRecord.h"
#include "ScheduleList.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The runner: a one-second tick that shows the clock, looks at the first entry of the schedule,
// announces it a minute ahead, carries it out when it falls due (posting its comment or closing
// the browser) and removes it. It paints nothing: the window shows what its signals report and
// forwards its timer and start/stop button here.
class Runner : public QObject {
    Q_OBJECT

public:
    // What the clock panel shows.
    enum class Panel { Stopped, Waiting, Announcing };

    // The live settings, read at the moment they are needed (the window's edit boxes).
    struct Settings {
        std::function<QString()> timingSeconds; // whole seconds, as typed
        std::function<QString()> browserPath;
    };
    // Appends a line to the post log; throws AppError when it cannot.
    using PostLogWriter = std::function<void(const PostRecord &)>;

    Runner(Platform &platform, ScheduleList &schedule, Settings settings, PostLogWriter writePostLog,
           QObject *parent = nullptr);

    bool isRunning() const { return m_running; }
    // True while an entry is being carried out (a posting lets clicks and socket events through).
    bool isCarryingOut() const { return m_carryingOut; }
    BrowserAutomation &browser() { return m_browser; }

    // The start/stop button: stops a started runner; starts a stopped one unless the first entry
    // is already due (then false).
    bool toggle();
    // Stops the runner when the first entry falls due in the current minute or earlier.
    bool CheckSche();

    // One tick. Returns the failures to show the user after it, each once: a new failure of the
    // tick itself (an unreadable timing box) and a post log that cannot be written.
    QStringList tick();
    // Milliseconds until the next whole second of the clock, where the next tick belongs.
    int msUntilNextTick() const;

    // The program must end. While an entry is being carried out this is only recorded: the
    // posting stops at its next step (no further key, held keys released), the entry is logged as
    // interrupted and removed, and terminationPending() tells the caller to close after the tick.
    void requestTermination();
    bool terminationPending() const { return m_terminationRequested; }
    // The close that asked for it did not happen (a file could not be saved): post again.
    void cancelTermination();

signals:
    void clockChanged(const QString &time);
    void panelChanged(Panel panel);
    void runningChanged(bool running);
    void outcomeRecorded(const PostRecord &record);

private:
    void setRunning(bool running);
    void runTick();
    void carryOut(ScheduleList::EntryId entry, const QString &command);
    void skipMissed(ScheduleList::EntryId entry);
    ScheduleRecord recordOf(ScheduleList::EntryId entry) const;
    void recordOutcome(const ScheduleRecord &entry, const QString &outcome, bool problem);
    Separators separators() const;

    Platform &m_platform;
    ScheduleList &m_schedule;
    Settings m_settings;
    PostLogWriter m_writePostLog;
    BrowserAutomation m_browser;
    bool m_running = false;
    bool m_carryingOut = false;
    bool m_terminationRequested = false;
    QString m_balloonText;
    // The failure the last tick reported; the same failure is not reported again while it persists.
    QString m_shownTickFailure;
    // A post log that cannot be written is reported once, until a write succeeds again.
    QString m_postLogFailure;
    bool m_postLogFailureShown = false;
};
