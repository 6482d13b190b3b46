#include "PosixFile.h"

#include "ErrorReason.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lastError()
{
    return ErrorReason::ofErrno(errno);
}

QString kindReason(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISLNK(mode))
        return QStringLiteral("その名前はシンボリックリンクです。リンクを通しては書き込みません");
    if (S_ISDIR(mode))
        return QStringLiteral("その名前はフォルダーです");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("その名前はデバイスです");
    if (S_ISFIFO(mode))
        return QStringLiteral("その名前は名前付きパイプ (FIFO) です");
    if (S_ISSOCK(mode))
        return QStringLiteral("その名前はソケットです");
    return QStringLiteral("その名前は通常のファイルではありません");
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

QString PosixFile::openRegular(const QString &path, int accessMode, PosixFile *file)
{
    if (const QString reason = notRegularFileReason(path); !reason.isEmpty())
        return reason;
    // O_NONBLOCK: should the name have become a FIFO since the check, opening it does not wait.
    const int fd = ::open(encoded(path).constData(), accessMode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? kindReason(S_IFLNK) : lastError();
    PosixFile opened(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return lastError();
    if (const QString reason = kindReason(status.st_mode); !reason.isEmpty())
        return reason;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *file = std::move(opened);
    return QString();
}

QString PosixFile::createNew(const QString &path, mode_t mode, PosixFile *file)
{
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return lastError();
    *file = PosixFile(fd);
    return QString();
}

QString PosixFile::notRegularFileReason(const QString &path)
{
    struct stat status {};
    if (::lstat(encoded(path).constData(), &status) != 0)
        return QString();
    return kindReason(status.st_mode);
}

QString PosixFile::syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    const PosixFile opened(fd);
    return opened.sync();
}

QString PosixFile::readInPieces(const std::function<bool(QByteArrayView piece)> &take) const
{
    constexpr qsizetype pieceSize = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[pieceSize]);
    for (qint64 offset = 0;;) {
        const ssize_t count = ::pread(m_fd, buffer.get(), pieceSize, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return lastError();
        if (count == 0 || !take(QByteArrayView(buffer.get(), count)))
            return QString();
        offset += count;
    }
}

QString PosixFile::writeAt(QByteArrayView bytes, qint64 offset) const
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::pwrite(m_fd, bytes.data() + written, size_t(bytes.size() - written), offset + written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count < 0 ? lastError() : ErrorReason::ofErrno(ENOSPC);
        written += count;
    }
    return QString();
}

QString PosixFile::truncate(qint64 size) const
{
    return ::ftruncate(m_fd, off_t(size)) == 0 ? QString() : lastError();
}

QString PosixFile::sync() const
{
    return ::fsync(m_fd) == 0 ? QString() : lastError();
}

QString PosixFile::close()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0 ? QString() : lastError();
}
