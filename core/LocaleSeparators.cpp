#include "LocaleSeparators.h"

namespace {

// The first character between two pattern fields that is neither a letter nor quoted text.
QString firstSeparator(const QString &format, const QString &fallback)
{
    bool inQuote = false;
    bool seenField = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if (c.isLetter()) {
            seenField = true;
            continue;
        }
        if (seenField && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

} // namespace

namespace LocaleSeparators {

QString dateSeparatorFromFormat(const QString &shortDateFormat)
{
    return firstSeparator(shortDateFormat, QStringLiteral("/"));
}

QString timeSeparatorFromFormat(const QString &shortTimeFormat)
{
    return firstSeparator(shortTimeFormat, QStringLiteral(":"));
}

} // namespace LocaleSeparators
