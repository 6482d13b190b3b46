#include "RunnerDecision.h"

#include "ScheduleCommands.h"

namespace {

// Whether the tick at `due` (the entry's minute moved by the timing seconds) comes more than the
// limit after the minute it was meant for.
bool isLate(const QDateTime &due, const QString &dateTime, const Separators &separators)
{
    // Date-time texts are wall-clock values; compare with the wall clock of the tick.
    const QDateTime wallClock(due.date(), due.time(), Qt::UTC);
    if (const std::optional<QDateTime> moment = DateTimeText::parse(dateTime, separators))
        return moment->secsTo(wallClock) > lateLimitSeconds;
    // A text that does not read (stored under other separators): compare the minutes as texts.
    return DateTimeText::compareOrdinal(dateTime, DateTimeText::format(due.addSecs(-lateLimitSeconds), separators)) < 0;
}

} // namespace

TickStep decideTick(const QDateTime &now, const QString &dateTime, const QString &command, int timingSeconds,
                    const Separators &separators)
{
    QDateTime due = now;
    QDateTime notice = now.addSecs(60);
    if (command == writeCommand) {
        due = now.addSecs(qint64(timingSeconds) - 20);
        notice = due.addSecs(60);
    } else if (command != endCommand) {
        // The zero point of the date-time scale: no text of the fixed layout reaches it, so the
        // entry waits first in the list until the user deletes it.
        notice = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    }
    // Both sides are texts of one layout, so comparing them compares the minutes.
    if (DateTimeText::compareOrdinal(dateTime, DateTimeText::format(notice, separators)) > 0)
        return TickStep::Waiting;
    if (DateTimeText::compareOrdinal(dateTime, DateTimeText::format(due, separators)) > 0)
        return TickStep::Announce;
    if (command == writeCommand && isLate(due, dateTime, separators))
        return TickStep::Missed;
    return TickStep::CarryOut;
}

QString noticeText(const QString &command)
{
    if (command == writeCommand)
        return QStringLiteral("まもなくファンルームに書き込みます。");
    if (command == endCommand)
        return QStringLiteral("まもなくブラウザが終了します。");
    return QString();
}

QString postedOutcome()
{
    return QStringLiteral("書き込みました");
}

QString closedOutcome(int windows)
{
    return QStringLiteral("ブラウザのウィンドウ %1 個に終了を求めました").arg(windows);
}

QString failedOutcome(const QString &reason)
{
    return QStringLiteral("失敗しました: %1").arg(reason);
}

QString missedOutcome()
{
    return QStringLiteral("予定より 5 分以上遅れたため、書き込まずに削除しました");
}
