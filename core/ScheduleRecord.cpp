#include "ScheduleRecord.h"

#include <algorithm>

QString toSingleLineField(const QString &text)
{
    // TAB, LF and CR are all at or below CR: one comparison settles nearly every character.
    const auto breaksLine = [](QChar c) { return c.unicode() <= u'\r' && (c == u'\r' || c == u'\n' || c == u'\t'); };
    if (std::none_of(text.begin(), text.end(), breaksLine))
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
