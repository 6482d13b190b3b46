// One copy of the program per set of files.
#include "InstanceLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(InstanceLock, aSecondCopyIsKeptOutUntilTheFirstEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FanRoomPoster_taro.lock"));
    {
        InstanceLock first(path);
        ASSERT_TRUE(first.tryLock());
        InstanceLock second(path);
        EXPECT_FALSE(second.tryLock());
        EXPECT_TRUE(second.heldByAnotherCopy());
    }
    InstanceLock later(path);
    EXPECT_TRUE(later.tryLock());
}

TEST(InstanceLock, aCrashedCopyLeavesNoLockStuck)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FanRoomPoster_taro.lock"));
    const pid_t child = fork();
    if (child == 0) {
        // Takes the lock and dies without letting it go.
        auto *lock = new InstanceLock(path);
        _exit(lock->tryLock() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(path));

    InstanceLock next(path);
    EXPECT_TRUE(next.tryLock());
}

TEST(InstanceLock, aFolderThatRefusesTheLockFileIsNotAnotherCopy)
{
    InstanceLock lock(QStringLiteral("/nonexistent-folder/FanRoomPoster_taro.lock"));
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.heldByAnotherCopy());
}

} // namespace
