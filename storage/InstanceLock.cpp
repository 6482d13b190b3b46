#include "InstanceLock.h"

#ifdef Q_OS_UNIX

#include "ErrorReason.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the regular file at the name, creating it if need be. A FIFO, device or directory there
// is never opened (opening a FIFO would wait for a writer); a symbolic link is not followed.
// A file that this user may not write (left by another user) can still be locked for reading.
int openRegular(const QByteArray &name)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(name.constData(), O_RDONLY | flags);
    if (fd < 0)
        return fd;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// The lock file's name holds something else (a FIFO, a device, a link, an empty directory): it
// is ours, so it makes way for a lock file.
bool removeNonRegular(const QByteArray &name)
{
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return errno == ENOENT;
    if (S_ISREG(status.st_mode))
        return true;
    return S_ISDIR(status.st_mode) ? ::rmdir(name.constData()) == 0 : ::unlink(name.constData()) == 0;
}

} // namespace

InstanceLock::InstanceLock(const QString &path) : m_path(path) {}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // ends the hold; the file stays, its content never counts
}

bool InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    m_heldByAnotherCopy = false;
    m_failureReason.clear();
    const QByteArray name = QFile::encodeName(m_path);
    if (!removeNonRegular(name)) {
        m_failureReason
            = QStringLiteral("%1 はファイルではなく、ロックに使えません: %2").arg(m_path, ErrorReason::ofErrno(errno));
        return false;
    }
    const int fd = openRegular(name);
    if (fd < 0) {
        m_failureReason = QStringLiteral("%1 を開けません: %2").arg(m_path, ErrorReason::ofErrno(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        m_heldByAnotherCopy = error == EWOULDBLOCK;
        if (!m_heldByAnotherCopy)
            m_failureReason = QStringLiteral("%1 をロックできません: %2").arg(m_path, ErrorReason::ofErrno(error));
        return false;
    }
    // For a person who looks: which process holds it. Only the hold counts, so a failure is harmless.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0)
        (void)::ftruncate(fd, 0);
    m_fd = fd;
    return true;
}

#else

InstanceLock::InstanceLock(const QString &path) : m_path(path), m_lock(path)
{
    // Only a lock whose process is gone is stale, however long a copy has been running.
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock()
{
    if (m_lock.tryLock(0))
        return true;
    m_heldByAnotherCopy = m_lock.error() == QLockFile::LockFailedError;
    if (!m_heldByAnotherCopy)
        m_failureReason = QStringLiteral("%1 をロックできません").arg(m_path);
    return false;
}

#endif
