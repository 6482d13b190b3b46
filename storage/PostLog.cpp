#include "PostLog.h"

#include "AppError.h"
#include "ScheduleRecord.h"

#include <QFile>

namespace PostLog {

QString line(const Record &record)
{
    const QStringList fields = {
        record.when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
        toSingleLineField(record.outcome),
        toSingleLineField(record.dateTime),
        toSingleLineField(record.url),
        toSingleLineField(record.comment),
    };
    return fields.join(u'\t');
}

void append(const QString &path, const Record &record)
{
    QFile file(path);
    const QByteArray bytes = (line(record) + u'\n').toUtf8();
    // One write of the whole line, so a line is never interleaved or cut by a later one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
        || file.write(bytes) != bytes.size())
        throw AppError(QStringLiteral("ファイル \"%1\" に書き込めません。%2").arg(path, file.errorString()));
}

} // namespace PostLog
