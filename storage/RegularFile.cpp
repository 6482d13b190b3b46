#include "RegularFile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RegularFile {

QString notRegularReason()
{
    return QStringLiteral("通常のファイルではありません");
}

#ifdef Q_OS_UNIX

namespace {

std::optional<QByteArray> fail(QString *reason, const QString &why)
{
    *reason = why;
    return std::nullopt;
}

// Reads to the end: the size known at the open first, in one piece, then whatever was added since.
bool readAll(int fd, qsizetype expected, QByteArray *bytes)
{
    bytes->resize(expected);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes->size())
            bytes->resize(done + std::max<qsizetype>(65536, done / 2));
        const ssize_t got = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes->truncate(done);
    return true;
}

} // namespace

std::optional<QByteArray> read(const QString &path, QString *reason)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return fail(reason, qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return fail(reason, notRegularReason());
    // Should the name be swapped for a FIFO after the look, the open still does not wait.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(reason, qt_error_string(errno));
    QByteArray bytes;
    QString why;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        why = notRegularReason();
    else if (!readAll(fd, qsizetype(status.st_size), &bytes))
        why = qt_error_string(errno);
    ::close(fd);
    if (!why.isEmpty())
        return fail(reason, why);
    return bytes;
}

#else

std::optional<QByteArray> read(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

#endif

} // namespace RegularFile
