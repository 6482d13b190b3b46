#pragma once

#include <QString>

#ifndef Q_OS_UNIX
#include <QLockFile>
#endif

// Keeps a second copy of the program off the same per-user files: a lock file beside them,
// held for the life of the process. The hold is the operating system's lock on the open file,
// which ends with the process, so whatever a crash or a power cut leaves behind (an empty file,
// a stale process id) never keeps the next start out. Taking it never blocks.
class InstanceLock {
public:
    explicit InstanceLock(const QString &path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process now holds the lock.
    bool tryLock();
    // After a failed tryLock(): whether a running copy holds it (rather than the folder refusing
    // the lock file, which the program can live with).
    bool heldByAnotherCopy() const { return m_heldByAnotherCopy; }
    // After a failed tryLock() that is not another copy: why the program runs without the lock,
    // for a warning.
    QString failureReason() const { return m_failureReason; }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_heldByAnotherCopy = false;
    QString m_failureReason;
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    QLockFile m_lock;
#endif
};
