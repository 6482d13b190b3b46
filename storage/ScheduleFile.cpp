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
