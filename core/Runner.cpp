#include "Runner.h"

#include "AppError.h"
#include "IntegerText.h"
#include "Logging.h"
#include "RunnerDecision.h"
#include "ScheduleCommands.h"

#include <QScopeGuard>

#include <optional>

namespace {

// Margin after the whole second, so the tick never lands just before it.
constexpr int tickMarginMs = 3;

QString interruptedOutcome()
{
    return QStringLiteral("プログラムの終了を求められたため、書き込みを途中でやめて削除しました");
}

} // namespace

Runner::Runner(Platform &platform, ScheduleList &schedule, Settings settings, PostLogWriter writePostLog,
               QObject *parent)
    : QObject(parent), m_platform(platform), m_schedule(schedule), m_settings(std::move(settings)),
      m_writePostLog(std::move(writePostLog)), m_browser(platform)
{
    m_browser.setInterruptionCheck([this] { return m_terminationRequested; });
}

Separators Runner::separators() const
{
    return Separators{m_platform.dateSeparator(), m_platform.timeSeparator()};
}

void Runner::setRunning(bool running)
{
    m_running = running;
    emit runningChanged(running);
}

bool Runner::CheckSche()
{
    if (m_schedule.count() == 0)
        return false;
    const QString now = DateTimeText::format(m_platform.now(), separators());
    if (DateTimeText::compareOrdinal(m_schedule.textAt(0, ScheduleList::DateTime), now) <= 0) {
        setRunning(false);
        return true;
    }
    return false;
}

bool Runner::toggle()
{
    if (m_running) {
        setRunning(false);
        return true;
    }
    if (CheckSche())
        return false;
    setRunning(true);
    m_shownTickFailure.clear();
    return true;
}

int Runner::msUntilNextTick() const
{
    // Ticks follow the whole seconds of the clock, so the panel changes with the real second and
    // an entry starts right at its moment.
    return 1000 - m_platform.now().time().msec() + tickMarginMs;
}

void Runner::requestTermination()
{
    m_terminationRequested = true;
    if (m_carryingOut)
        m_platform.setWaitsInterrupted(true);
}

void Runner::cancelTermination()
{
    if (!m_terminationRequested)
        return;
    m_terminationRequested = false;
    m_platform.setWaitsInterrupted(false);
}

QStringList Runner::tick()
{
    QStringList toShow;
    std::optional<QString> failure;
    try {
        runTick();
    } catch (const AppError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // A failure that persists (an emptied timing box) is reported once, not on every tick.
    if (failure && *failure != m_shownTickFailure) {
        m_shownTickFailure = *failure;
        toShow << *failure;
    }
    if (!m_postLogFailure.isEmpty() && !m_postLogFailureShown) {
        m_postLogFailureShown = true;
        toShow << m_postLogFailure;
    }
    return toShow;
}

void Runner::runTick()
{
    emit clockChanged(DateTimeText::formatClock(m_platform.now().time(), separators()));
    emit panelChanged(Panel::Stopped);
    if (!m_running)
        return;
    if (m_schedule.count() == 0) {
        setRunning(false);
        return;
    }
    emit panelChanged(Panel::Waiting);

    const ScheduleList::EntryId entry = m_schedule.idAt(0);
    const QString command = m_schedule.textAt(0, ScheduleList::Command);
    const int timingSeconds = toInteger(m_settings.timingSeconds());
    m_shownTickFailure.clear();
    const TickStep step = decideTick(m_platform.now(), m_schedule.textAt(0, ScheduleList::DateTime), command,
                                     timingSeconds, separators());
    if (step == TickStep::Waiting)
        return;

    emit panelChanged(Panel::Announcing);
    if (step == TickStep::Missed) {
        skipMissed(entry);
        return;
    }
    if (m_schedule.textAt(0, ScheduleList::Notice).isEmpty()) {
        m_schedule.setSubItem(entry, ScheduleList::Notice, noticeMark);
        // An unknown command keeps the text of the notice before it.
        if (const QString text = noticeText(command); !text.isEmpty())
            m_balloonText = text;
        m_platform.showBalloon(m_balloonText);
    }
    if (step == TickStep::CarryOut)
        carryOut(entry, command);
}

void Runner::carryOut(ScheduleList::EntryId entry, const QString &command)
{
    // Copied first: the user may delete the entry while the posting lets clicks through.
    const ScheduleRecord carried = recordOf(entry);
    QString outcome;
    bool problem = false;
    m_carryingOut = true;
    const auto carriedOut = qScopeGuard([this] { m_carryingOut = false; });
    try {
        if (command == writeCommand) {
            m_browser.postComment(m_settings.browserPath(), carried.comment, carried.url);
            outcome = postedOutcome();
        } else if (command == endCommand) {
            outcome = closedOutcome(m_browser.closeWindows(m_settings.browserPath()));
        }
    } catch (const PostingInterrupted &) {
        // Whether the comment arrived is unknown; posting it again after a restart could post it
        // twice, so the entry goes and the log says what happened.
        outcome = interruptedOutcome();
        problem = true;
    } catch (const AppError &error) {
        // The entry goes like any other (the log keeps it) and the runner goes on with the next:
        // unattended, a stopped runner would hold up every later entry.
        outcome = failedOutcome(error.message());
        problem = true;
        m_platform.showBalloon(carried.dateTime + u' ' + outcome);
    }
    if (!outcome.isEmpty())
        recordOutcome(carried, outcome, problem);
    if (problem)
        qCInfo(logPosting).noquote() << carried.dateTime << outcome;
    m_schedule.remove(entry);
}

void Runner::skipMissed(ScheduleList::EntryId entry)
{
    const ScheduleRecord missed = recordOf(entry);
    const QString outcome = missedOutcome();
    m_platform.showBalloon(missed.dateTime + u' ' + outcome);
    recordOutcome(missed, outcome, true);
    m_schedule.remove(entry);
}

ScheduleRecord Runner::recordOf(ScheduleList::EntryId entry) const
{
    return {m_schedule.text(entry, ScheduleList::DateTime), m_schedule.text(entry, ScheduleList::Command),
            m_schedule.text(entry, ScheduleList::Comment), m_schedule.text(entry, ScheduleList::Url)};
}

void Runner::recordOutcome(const ScheduleRecord &entry, const QString &outcome, bool problem)
{
    const PostRecord record{m_platform.now(), outcome, entry.dateTime, entry.url, entry.comment, problem};
    emit outcomeRecorded(record);
    try {
        m_writePostLog(record);
        m_postLogFailure.clear();
        m_postLogFailureShown = false;
    } catch (const AppError &error) {
        // Reported after the tick, so the box never holds up the runner.
        m_postLogFailure = error.message();
    }
}
