// The Windows side of PosixFile: the C run-time's descriptors opened with wide (UTF-16) names,
// in binary mode and not inherited by started programs. Windows has no links that the save
// could write through by accident except reparse points, which are refused as links are.
#include "PosixFile.h"

#include "ErrorReason.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <sys/stat.h>
#include <windows.h>

namespace {

QString lastError()
{
    return ErrorReason::ofErrno(errno);
}

std::wstring wide(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

QString PosixFile::openRegular(const QString &path, int accessMode, PosixFile *file)
{
    if (const QString reason = notRegularFileReason(path); !reason.isEmpty())
        return reason;
    const int fd = ::_wopen(wide(path).c_str(), accessMode | _O_BINARY | _O_NOINHERIT);
    if (fd < 0)
        return lastError();
    *file = PosixFile(fd);
    return QString();
}

QString PosixFile::createNew(const QString &path, mode_t, PosixFile *file)
{
    const int fd
        = ::_wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return lastError();
    *file = PosixFile(fd);
    return QString();
}

QString PosixFile::notRegularFileReason(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return QString();
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return QStringLiteral("その名前はシンボリックリンクです。リンクを通しては書き込みません");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return QStringLiteral("その名前はフォルダーです");
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return QStringLiteral("その名前はデバイスです");
    return QString();
}

// Windows writes a move through to the disk itself (MOVEFILE_WRITE_THROUGH).
QString PosixFile::syncFolder(const QString &)
{
    return QString();
}

QString PosixFile::readInPieces(const std::function<bool(QByteArrayView piece)> &take) const
{
    if (::_lseeki64(m_fd, 0, SEEK_SET) < 0)
        return lastError();
    constexpr unsigned pieceSize = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[pieceSize]);
    for (;;) {
        const int count = ::_read(m_fd, buffer.get(), pieceSize);
        if (count < 0)
            return lastError();
        if (count == 0 || !take(QByteArrayView(buffer.get(), count)))
            return QString();
    }
}

QString PosixFile::writeAt(QByteArrayView bytes, qint64 offset) const
{
    if (::_lseeki64(m_fd, offset, SEEK_SET) < 0)
        return lastError();
    qsizetype written = 0;
    while (written < bytes.size()) {
        const unsigned int chunk = unsigned(qMin<qsizetype>(bytes.size() - written, 1 << 30));
        const int count = ::_write(m_fd, bytes.data() + written, chunk);
        if (count <= 0)
            return count < 0 ? lastError() : ErrorReason::ofErrno(ENOSPC);
        written += count;
    }
    return QString();
}

QString PosixFile::truncate(qint64 size) const
{
    const errno_t error = ::_chsize_s(m_fd, size);
    return error == 0 ? QString() : ErrorReason::ofErrno(error);
}

QString PosixFile::sync() const
{
    return ::_commit(m_fd) == 0 ? QString() : lastError();
}

QString PosixFile::close()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::_close(fd) == 0 ? QString() : lastError();
}
