#pragma once

#include <QString>

// The date and time separators of the user's regional settings, taken from the locale's
// short date and time formats. A format without a separator character gives "/" or ":".
namespace LocaleSeparators {

QString dateSeparatorFromFormat(const QString &shortDateFormat);
QString timeSeparatorFromFormat(const QString &shortTimeFormat);

} // namespace LocaleSeparators
