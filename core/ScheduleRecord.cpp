#include "ScheduleRecord.h"

#include <algorithm>

namespace {

bool breaksLine(QChar c)
{
    // TAB, LF and CR are all at or below CR: one comparison settles nearly every character.
    return c.unicode() <= u'\r' && (c == u'\r' || c == u'\n' || c == u'\t');
}

} // namespace

bool isSingleLineField(QStringView text)
{
    return std::none_of(text.begin(), text.end(), breaksLine);
}

QString toSingleLineField(const QString &text)
{
    if (isSingleLineField(text))
        return text; // the common case shares the text instead of copying it
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        result.append(breaksLine(c) ? QChar(u' ') : c);
    }
    return result;
}
