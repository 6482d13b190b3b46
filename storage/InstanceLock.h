#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program off the same per-user files: a lock file beside them,
// held for the life of the process. A copy that crashed leaves a lock that the next start
// recognises as stale (its process is gone) and takes over.
class InstanceLock {
public:
    explicit InstanceLock(const QString &path);
    // True when this process now holds the lock.
    bool tryLock();
    // After a failed tryLock(): whether a running copy holds it (rather than the folder refusing
    // the lock file, which the program can live with).
    bool heldByAnotherCopy() const;
    QString path() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};
