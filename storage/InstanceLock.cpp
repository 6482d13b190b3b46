#include "InstanceLock.h"

InstanceLock::InstanceLock(const QString &path) : m_path(path), m_lock(path)
{
    // Only a lock whose process is gone is stale, however long a copy has been running.
    m_lock.setStaleLockTime(0);
}

bool InstanceLock::tryLock()
{
    return m_lock.tryLock(0);
}

bool InstanceLock::heldByAnotherCopy() const
{
    return m_lock.error() == QLockFile::LockFailedError;
}
