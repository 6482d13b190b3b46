#pragma once

#include "InstanceLock.h"

#include <QString>

#include <memory>

// Keeps a second copy of the program off the same schedule file: two copies would post every
// entry twice. The lock file sits beside the schedule ("<name>.lock"); where that folder refuses
// new files (a portable copy in a read-only folder with writable files), it goes to the user's
// runtime folder under a name made from the schedule's full path, so copies on other schedule
// files never stop each other.
class ScheduleLock {
public:
    enum class Result {
        Locked,
        HeldByAnotherCopy,
        Unavailable, // no lock could be made anywhere: the program runs without one
    };

    explicit ScheduleLock(const QString &schedulePath);
    ~ScheduleLock();
    Result acquire();
    // The lock file in use after acquire(); empty when there is none.
    QString path() const;

    // Where the lock goes when the schedule's folder refuses it.
    static QString fallbackPath(const QString &schedulePath);

private:
    QString m_schedulePath;
    std::unique_ptr<InstanceLock> m_lock;
};
