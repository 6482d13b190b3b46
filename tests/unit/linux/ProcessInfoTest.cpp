// What the browser shutdown learns about a window's process from /proc.
#include "ProcessInfo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that stays until it is told to go; reaped on destruction.
struct Child {
    pid_t pid = -1;
    explicit Child(const QByteArray &program)
    {
        pid = fork();
        if (pid == 0) {
            execl(program.constData(), program.constData(), "30", static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(ProcessInfoTest, ExecutablePathIsTheFileTheProcessRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("sleeper"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    Child child(QFile::encodeName(copy));
    ASSERT_GT(child.pid, 0);
    usleep(200 * 1000); // until exec has happened
    EXPECT_EQ(ProcessInfo::executablePath(child.pid), std::optional<QString>(copy));

    // A file replaced since (an upgrade) is reported as the system marks it.
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EQ(ProcessInfo::executablePath(child.pid), std::optional<QString>(copy + QStringLiteral(" (deleted)")));
}

TEST(ProcessInfoTest, UnknownProcessesHaveNoPath)
{
    EXPECT_EQ(ProcessInfo::executablePath(0), std::nullopt);
    EXPECT_EQ(ProcessInfo::executablePath(-1), std::nullopt);
    EXPECT_EQ(ProcessInfo::executablePath(std::numeric_limits<int>::max()), std::nullopt);
}

TEST(ProcessInfoTest, AZombieCountsAsEnded)
{
    Child child("/bin/sleep");
    ASSERT_GT(child.pid, 0);
    EXPECT_FALSE(ProcessInfo::hasEnded(child.pid));
    kill(child.pid, SIGKILL);
    usleep(200 * 1000); // dead but not reaped: still answers kill(pid, 0)
    EXPECT_TRUE(ProcessInfo::hasEnded(child.pid));
}

} // namespace
