#include "DateTimeText.h"

#include "AppError.h"

#include <QStringView>

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Reads `count` numbers separated by `separator`; with an empty separator each number has the
// fixed width it is written with.
bool readNumbers(QStringView text, const QString &separator, const int *fixedWidths, int count, int *out)
{
    if (separator.isEmpty()) {
        for (int i = 0; i < count; ++i) {
            if (text.size() < fixedWidths[i])
                return false;
            bool ok = false;
            out[i] = text.left(fixedWidths[i]).toInt(&ok);
            if (!ok)
                return false;
            text = text.mid(fixedWidths[i]);
        }
        return text.isEmpty();
    }
    const QList<QStringView> parts = text.split(separator);
    if (parts.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (parts[i].isEmpty() || parts[i].size() > 4)
            return false;
        for (const QChar c : parts[i]) {
            if (c < u'0' || c > u'9')
                return false;
        }
        out[i] = parts[i].toInt();
    }
    return true;
}

} // namespace

namespace DateTimeText {

QString format(const QDateTime &value, const Separators &separators)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return QStringLiteral("%1%2%3%2%4 %5")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(separators.date, twoDigits(date.month()), twoDigits(date.day()), formatHourMinute(time, separators));
}

QString formatHourMinute(const QTime &value, const Separators &separators)
{
    return twoDigits(value.hour()) + separators.time + twoDigits(value.minute());
}

QString formatClock(const QTime &value, const Separators &separators)
{
    return formatHourMinute(value, separators) + separators.time + twoDigits(value.second());
}

std::optional<QDateTime> parse(const QString &text, const Separators &separators)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    const QStringView datePart = trimmed.left(blank);
    const QStringView timePart = trimmed.mid(blank + 1).trimmed();

    static const int dateWidths[] = {4, 2, 2};
    static const int timeWidths[] = {2, 2, 2};
    int ymd[3];
    int hms[3] = {0, 0, 0};
    if (!readNumbers(datePart, separators.date, dateWidths, 3, ymd))
        return std::nullopt;
    if (!readNumbers(timePart, separators.time, timeWidths, 2, hms)
        && !readNumbers(timePart, separators.time, timeWidths, 3, hms))
        return std::nullopt;

    const QDate date(ymd[0], ymd[1], ymd[2]);
    const QTime time(hms[0], hms[1], hms[2]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QDateTime read(const QString &text, const Separators &separators)
{
    const std::optional<QDateTime> value = parse(text, separators);
    if (!value)
        throwNotADateTime(text);
    return *value;
}

void throwNotADateTime(const QString &text)
{
    throw AppError(QStringLiteral("'%1' は日付または時刻ではありません").arg(text));
}

} // namespace DateTimeText
