#include "ScheduleFile.h"

#include "TextLineFile.h"

#include <QFileInfo>

#include <algorithm>

namespace ScheduleFile {

QList<ScheduleRecord> parse(const QStringList &lines)
{
    QList<ScheduleRecord> records;
    records.reserve(lines.size());
    for (const QString &line : lines) {
        ScheduleRecord record;
        QString *fields[] = {&record.dateTime, &record.command, &record.comment, &record.url};
        qsizetype start = 0;
        for (QString *field : fields) {
            if (start > line.size())
                break;
            const qsizetype tab = line.indexOf(u'\t', start);
            const qsizetype stop = tab < 0 ? line.size() : tab;
            *field = line.mid(start, stop - start);
            start = stop + 1;
        }
        records.append(std::move(record));
    }
    return records;
}

QStringList format(const QList<ScheduleRecord> &records)
{
    QStringList lines;
    lines.reserve(records.size());
    // The format has no escape: a TAB or line break in a field would shift or split the entry.
    for (const ScheduleRecord &record : records) {
        lines.append(QStringList{toSingleLineField(record.dateTime), toSingleLineField(record.command),
                                 toSingleLineField(record.comment), toSingleLineField(record.url)}
                         .join(u'\t'));
    }
    return lines;
}

QList<ScheduleRecord> load(const QString &path)
{
    // A directory counts as present, so that it is reported instead of silently giving no schedule.
    if (!QFileInfo::exists(path))
        return {};
    return parse(TextLineFile::read(path).lines);
}

void save(const QString &path, const QList<ScheduleRecord> &records)
{
    TextLineFile::write(path, format(records), TextEncoding::Ansi);
}

} // namespace ScheduleFile

QString toSingleLineField(const QString &text)
{
    const auto breaksLine = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; };
    if (std::none_of(text.begin(), text.end(), breaksLine))
        return text; // the common case shares the text instead of copying it
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        result.append(c == u'\r' || c == u'\n' || c == u'\t' ? QChar(u' ') : c);
    }
    return result;
}
