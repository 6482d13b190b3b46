#include "GuideSchedule.h"

#include "AppError.h"

namespace {

constexpr qint64 secondsPerMinute = 60;

// Four-digit years only: anything else would make a text that neither sorts nor reads back.
QDateTime minutesBefore(const QDateTime &start, qint64 minutes)
{
    QDateTime result = start.addSecs(-minutes * secondsPerMinute);
    const int year = result.date().year();
    if (!result.isValid() || year < 1 || year > 9999)
        throw AppError(QStringLiteral("%1 分前の日時は扱える範囲の外です").arg(minutes));
    return result;
}

} // namespace

QString guideSuffix(Guide guide, bool starRoom)
{
    switch (guide) {
    case Guide::Full1st:
        return QStringLiteral(" です。回収をお願いします");
    case Guide::Full2nd:
        return starRoom ? QStringLiteral(" です。捨て星をお願いします") : QStringLiteral(" です。捨て種をお願いします");
    case Guide::Semi1st:
        return QStringLiteral(" です。90回収をお願いします");
    }
    return {};
}

GuideEntries makeGuideEntries(const QDateTime &start, int leadMinutes, int guideMinutes, const QString &suffix,
                              const Separators &separators)
{
    // In 64 bits, so that G + L cannot overflow.
    const qint64 writeMinutes = qint64(guideMinutes) + leadMinutes;
    const QDateTime write = minutesBefore(start, writeMinutes);
    const QDateTime end = minutesBefore(start, writeMinutes - 2);
    const QDateTime announced = minutesBefore(start, guideMinutes);
    return GuideEntries{
        DateTimeText::format(write, separators),
        DateTimeText::format(end, separators),
        QStringLiteral("まもなく ") + DateTimeText::formatHourMinute(announced.time(), separators) + suffix,
    };
}
