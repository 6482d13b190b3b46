// One copy per schedule file: the lock and the post log go with the schedule the program writes.
#include "ScheduleLock.h"
#include "FileNaming.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ScheduleLockPlacement : public testing::Test {
protected:
    ScheduleLockPlacement() : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME")), m_oldRuntimeDir(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QDir(m_root.path()).mkdir("portable");
        QDir(m_root.path()).mkdir("installed");
    }
    ~ScheduleLockPlacement() override
    {
        for (const char *folder : {"portable", "installed"})
            QFile::setPermissions(m_root.filePath(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
        qputenv("XDG_RUNTIME_DIR", m_oldRuntimeDir);
    }

    // Root writes into read-only folders, so the cases that need one are for ordinary users.
    bool makeReadOnly(const char *folder)
    {
        QFile::setPermissions(m_root.filePath(folder), QFile::ReadOwner | QFile::ExeOwner);
        return !QFileInfo(m_root.filePath(folder)).isWritable();
    }
    QString executable(const char *folder) const { return m_root.filePath(QString(folder) + "/FanRoomPoster"); }
    QString schedule(const char *folder) const
    {
        return FileNaming::fileName(executable(folder), "taro", ".lst", true);
    }

    QTemporaryDir m_root;
    QTemporaryDir m_configHome;
    QTemporaryDir m_runtime;
    QByteArray m_oldConfigHome;
    QByteArray m_oldRuntimeDir;
};

TEST_F(ScheduleLockPlacement, lockAndLogSitBesideTheScheduleThatIsWritten)
{
    const QString portable = schedule("portable");
    EXPECT_EQ(portable, m_root.filePath("portable/FanRoomPoster_taro.lst"));
    ScheduleLock lock(portable);
    ASSERT_EQ(lock.acquire(), ScheduleLock::Result::Locked);
    EXPECT_EQ(lock.path(), m_root.filePath("portable/FanRoomPoster_taro.lock"));
    EXPECT_EQ(FileNaming::besideSchedule(portable, ".log"), m_root.filePath("portable/FanRoomPoster_taro.log"));

    if (!makeReadOnly("installed"))
        GTEST_SKIP() << "root writes every folder";
    const QString installed = schedule("installed");
    EXPECT_EQ(installed, m_configHome.filePath("FanRoomPoster/FanRoomPoster_taro.lst"));
    ScheduleLock installedLock(installed);
    ASSERT_EQ(installedLock.acquire(), ScheduleLock::Result::Locked);
    EXPECT_EQ(installedLock.path(), m_configHome.filePath("FanRoomPoster/FanRoomPoster_taro.lock"));
}

TEST_F(ScheduleLockPlacement, readOnlyFolderWithWritableFiles_locksThatScheduleAndNoOther)
{
    writeBytes(m_root.filePath("portable/FanRoomPoster_taro.lst"), "");
    if (!makeReadOnly("portable") || !makeReadOnly("installed"))
        GTEST_SKIP() << "root writes every folder";
    const QString portable = schedule("portable");
    ASSERT_EQ(portable, m_root.filePath("portable/FanRoomPoster_taro.lst"));
    EXPECT_EQ(FileNaming::besideSchedule(portable, ".log"), m_root.filePath("portable/FanRoomPoster_taro.log"));

    // The installed copy runs on its own files in the configuration folder.
    ScheduleLock installed(schedule("installed"));
    ASSERT_EQ(installed.acquire(), ScheduleLock::Result::Locked);

    ScheduleLock first(portable);
    ASSERT_EQ(first.acquire(), ScheduleLock::Result::Locked);
    EXPECT_EQ(first.path(), ScheduleLock::fallbackPath(portable));
    EXPECT_TRUE(first.path().startsWith(m_runtime.path()));

    ScheduleLock second(portable);
    EXPECT_EQ(second.acquire(), ScheduleLock::Result::HeldByAnotherCopy);
}

TEST(ScheduleLockFallback, differsForEverySchedulePath)
{
    const QString a = ScheduleLock::fallbackPath("/media/stick/FanRoomPoster_taro.lst");
    EXPECT_EQ(a, ScheduleLock::fallbackPath("/media/stick/FanRoomPoster_taro.lst"));
    EXPECT_NE(a, ScheduleLock::fallbackPath("/media/other/FanRoomPoster_taro.lst"));
    EXPECT_NE(a, ScheduleLock::fallbackPath("/media/stick/FanRoomPoster_hana.lst"));
}

} // namespace
