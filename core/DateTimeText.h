#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The separators of the user's regional settings; either may be empty, and is then left out.
struct Separators {
    QString date = QStringLiteral("/");
    QString time = QStringLiteral(":");
};

// The fixed text layouts of the schedule. Every number is zero-padded, so two date-time texts
// made under the same separators compare in time order character by character.
namespace DateTimeText {

// "YYYY/MM/DD HH:mm": the minute an entry falls due, seconds dropped.
QString format(const QDateTime &value, const Separators &separators);
// "HH:mm", as an announcement comment names a time.
QString formatHourMinute(const QTime &value, const Separators &separators);
// "hh:nn:ss", the clock panel.
QString formatClock(const QTime &value, const Separators &separators);

// Reads a date-time text back: year, month and day with the date separator, a blank, hour and
// minute (optionally seconds) with the time separator. The order is the one the program writes,
// whatever the locale's short date order. Nothing for a text that names no valid date and time.
// The result is a plain wall-clock value (kept as UTC), so minute arithmetic on it never shifts
// across a daylight-saving change.
std::optional<QDateTime> parse(const QString &text, const Separators &separators);

// As parse(), but a text that does not read throws AppError "'<text>' は日付または時刻ではありません".
QDateTime read(const QString &text, const Separators &separators);
// The failure read() throws, for texts that read but cannot be used.
[[noreturn]] void throwNotADateTime(const QString &text);

// Ordinal comparison by UTF-16 code units: the due and stale checks.
inline int compareOrdinal(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

} // namespace DateTimeText
