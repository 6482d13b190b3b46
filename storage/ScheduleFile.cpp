#include "ScheduleFile.h"

#include "TextLineFile.h"

#include <QFileInfo>

namespace ScheduleFile {

QList<ScheduleRecord> parse(const QStringList &lines)
{
    QList<ScheduleRecord> records;
    records.reserve(lines.size());
    for (const QString &line : lines) {
        const QStringList pieces = line.split(u'\t');
        const auto piece = [&pieces](qsizetype index) { return index < pieces.size() ? pieces.at(index) : QString(); };
        records.append({piece(0), piece(1), piece(2), piece(3)});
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
