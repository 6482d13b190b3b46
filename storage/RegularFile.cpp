#include "RegularFile.h"

#include "ErrorReason.h"

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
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

bool open(QFile &file, const QString &path, QString *reason)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        *reason = ErrorReason::ofErrno(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = notRegularReason();
        return false;
    }
    // Should the name be swapped for a FIFO after the look, the open still does not wait.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = ErrorReason::ofErrno(errno);
        return false;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *reason = notRegularReason();
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = ErrorReason::ofFileError(file.error());
        return false;
    }
    return true;
}

#else

bool open(QFile &file, const QString &path, QString *reason)
{
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = ErrorReason::ofFileError(file.error());
        return false;
    }
    return true;
}

#endif

std::optional<QByteArray> read(const QString &path, QString *reason)
{
    QFile file;
    if (!open(file, path, reason))
        return std::nullopt;
    // The size known at the open in one piece, then whatever was added since.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    if (file.error() == QFileDevice::NoError && done == file.size())
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = ErrorReason::ofFileError(file.error());
        return std::nullopt;
    }
    return bytes;
}

bool LineChunks::next(QByteArrayView *piece)
{
    // What the last piece left over (the start of a line, without an LF) moves to the front.
    if (m_used > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_used, size_t(m_filled - m_used));
        m_filled -= m_used;
        m_used = 0;
    }
    qsizetype searched = 0; // the bytes before it hold no LF
    for (;;) {
        const char *start = m_buffer.constData();
        qsizetype lineEnd = m_filled;
        while (lineEnd > searched && start[lineEnd - 1] != '\n')
            --lineEnd;
        const bool found = lineEnd > searched;
        searched = m_filled;
        if (found || (m_atEnd && m_filled > 0)) {
            m_used = found && !m_atEnd ? lineEnd : m_filled;
            *piece = QByteArrayView(start, m_used);
            return true;
        }
        if (m_atEnd || m_failed)
            return false;
        // No whole line yet: read more, growing the buffer for a line longer than it.
        if (m_buffer.size() - m_filled < m_chunkSize / 2)
            m_buffer.resize(std::max(m_chunkSize, m_buffer.size() * 2));
        const qint64 got = m_file.read(m_buffer.data() + m_filled, m_buffer.size() - m_filled);
        if (got < 0)
            m_failed = true;
        if (got <= 0)
            m_atEnd = true;
        else
            m_filled += got;
    }
}

} // namespace RegularFile
