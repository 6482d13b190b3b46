// One copy of the program per set of files, and nothing left on disk keeps a start out or hangs it.
#include "InstanceLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString lockPath(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("FanRoomPoster_taro.lock"));
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A running copy: a child process that holds the lock until the returned pipe is closed.
class RunningCopy {
public:
    explicit RunningCopy(const QString &path)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]); // else the read below would never see the parent's end
            InstanceLock lock(path);
            const char held = lock.tryLock() ? '1' : '0';
            (void)::write(ready[1], &held, 1);
            char byte;
            (void)::read(release[0], &byte, 1); // returns when the parent closes its end
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char held = '0';
        m_held = ::read(ready[0], &held, 1) == 1 && held == '1';
        ::close(ready[0]);
        m_release = release[1];
    }
    ~RunningCopy() { end(); }
    bool holdsLock() const { return m_held; }
    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_held = false;
};

TEST(InstanceLock, aSecondCopyIsKeptOutUntilTheFirstEnds)
{
    QTemporaryDir dir;
    const QString path = lockPath(dir);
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

TEST(InstanceLock, aCopyRunningInAnotherProcessKeepsTheNextStartOut)
{
    QTemporaryDir dir;
    RunningCopy copy(lockPath(dir));
    ASSERT_TRUE(copy.holdsLock());

    InstanceLock next(lockPath(dir));
    EXPECT_FALSE(next.tryLock());
    EXPECT_TRUE(next.heldByAnotherCopy());

    copy.end();
    EXPECT_TRUE(next.tryLock());
}

TEST(InstanceLock, aCrashedCopyLeavesNoLockStuck)
{
    QTemporaryDir dir;
    const QString path = lockPath(dir);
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

// What a power cut, a crash, another program or a mistake can leave at the lock's name: none of it
// is a running copy, so the start takes the lock over, at once.
struct LeftBehind {
    const char *name;
    std::function<void(const QString &path)> make;
};

void PrintTo(const LeftBehind &left, std::ostream *out)
{
    *out << left.name;
}

class InstanceLockLeftBehind : public testing::TestWithParam<LeftBehind> {};

TEST_P(InstanceLockLeftBehind, isTakenOverWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = lockPath(dir);
    GetParam().make(path);

    InstanceLock lock(path);
    EXPECT_TRUE(lock.tryLock()) << lock.failureReason().toStdString();
    EXPECT_FALSE(lock.heldByAnotherCopy());
    EXPECT_TRUE(QFileInfo(path).isFile());
    // And it counts: a second copy is kept out.
    InstanceLock second(path);
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(second.heldByAnotherCopy());
}

const QByteArray fifoTarget = "target-fifo";

INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceLockLeftBehind,
    testing::Values(
        LeftBehind{"emptyFile", [](const QString &path) { putFile(path, {}); }},
        LeftBehind{"garbage", [](const QString &path) { putFile(path, "\xff\xfe garbage\n\x01"); }},
        LeftBehind{"anotherProgramsPid", [](const QString &path) { putFile(path, "1\ninit\nhost\n"); }},
        LeftBehind{
            "ourOwnStalePid",
            [](const QString &path) { putFile(path, QByteArray::number(qint64(getpid())) + "\nFanRoomPoster\n"); }},
        LeftBehind{"emptyDirectory", [](const QString &path) { ASSERT_TRUE(QDir().mkdir(path)); }},
        LeftBehind{"fifo", [](const QString &path) { ASSERT_EQ(mkfifo(QFile::encodeName(path), 0600), 0); }},
        LeftBehind{"linkToFifo",
                   [](const QString &path) {
                       const QString target = QFileInfo(path).dir().filePath(fifoTarget);
                       ASSERT_EQ(mkfifo(QFile::encodeName(target), 0600), 0);
                       ASSERT_TRUE(QFile::link(target, path));
                   }},
        LeftBehind{"danglingLink", [](const QString &path) { ASSERT_TRUE(QFile::link(path + ".gone", path)); }}),
    [](const testing::TestParamInfo<LeftBehind> &info) { return std::string(info.param.name); });

TEST(InstanceLock, aNameThatCannotBeTakenOverIsNotAnotherCopy)
{
    QTemporaryDir dir;
    const QString path = lockPath(dir);
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));

    InstanceLock lock(path);
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.heldByAnotherCopy());
    EXPECT_FALSE(lock.failureReason().isEmpty());
}

TEST(InstanceLock, aFolderThatRefusesTheLockFileIsNotAnotherCopy)
{
    InstanceLock lock(QStringLiteral("/nonexistent-folder/FanRoomPoster_taro.lock"));
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.heldByAnotherCopy());
    EXPECT_FALSE(lock.failureReason().isEmpty());
}

} // namespace
