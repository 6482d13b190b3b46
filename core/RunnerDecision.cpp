#include "RunnerDecision.h"

#include "ScheduleCommands.h"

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
