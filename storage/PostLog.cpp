#include "PostLog.h"

#include "AppError.h"
#include "ErrorReason.h"
#include "PosixFile.h"
#include "ScheduleRecord.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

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
    const QByteArray bytes = (line(record) + u'\n').toUtf8();
    const auto failed = [&path](const QString &reason) {
        return AppError(QStringLiteral("ファイル \"%1\" に書き込めません。%2").arg(path, reason));
    };
    // Only ever a regular file: a link at the name is not followed and a FIFO never waited on.
    PosixFile file;
    if (!PosixFile::createNew(path, 0644, &file).isEmpty()) {
        if (const QString reason = PosixFile::openRegular(path, O_WRONLY | O_APPEND, &file); !reason.isEmpty())
            throw failed(reason);
    }
    // One write of the whole line, so a line is never interleaved or cut by a later one.
    const ssize_t written = ::write(file.descriptor(), bytes.constData(), size_t(bytes.size()));
    if (written != bytes.size())
        throw failed(written < 0 ? ErrorReason::ofErrno(errno) : ErrorReason::ofErrno(ENOSPC));
    if (const QString reason = file.close(); !reason.isEmpty())
        throw failed(reason);
}

} // namespace PostLog
