#include "RecoveryCopy.h"
#include "ScheduleFile.h"
#include "ScheduleSample.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace Qt::Literals::StringLiterals;

namespace {

// A save by the harness: the schedule it makes and the bytes that the save must leave.
struct Save {
    int entries;
    QString comment;
    QByteArray bytes;
};

// The harness process, stopped at a chosen moment of its save.
class Harness {
public:
    Harness(const QString &target, const Save &save)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const QByteArray targetArgument = QFile::encodeName(target);
        const QByteArray entries = QByteArray::number(save.entries);
        const QByteArray comment = save.comment.toUtf8();
        char *const argv[]
            = {const_cast<char *>(SAVE_HARNESS_PATH), const_cast<char *>(targetArgument.constData()),
               const_cast<char *>(entries.constData()), const_cast<char *>(comment.constData()), nullptr};
        if (posix_spawn(&m_pid, SAVE_HARNESS_PATH, &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_output = fds[0];
    }
    ~Harness()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitForEnd();
        }
        if (m_output >= 0)
            ::close(m_output);
    }
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    // True once the harness has loaded its source and starts to save.
    bool waitUntilSaving()
    {
        QByteArray said;
        char c = 0;
        while (!said.endsWith("saving\n") && ::read(m_output, &c, 1) == 1)
            said += c;
        return said.endsWith("saving\n");
    }
    void kill() { ::kill(m_pid, SIGKILL); }
    // The exit status, or -1 when the harness did not end by itself.
    int waitForEnd()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

// Tells when a recovery copy has been put in place, that is when the harness starts to write
// the file itself.
class CopyWatch {
public:
    explicit CopyWatch(const QString &folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO);
    }
    ~CopyWatch() { ::close(m_fd); }
    CopyWatch(const CopyWatch &) = delete;
    CopyWatch &operator=(const CopyWatch &) = delete;

    void forget()
    {
        char events[4096];
        while (::read(m_fd, events, sizeof events) > 0) {
        }
    }
    bool waitForCopy(int timeoutMs)
    {
        pollfd watched{m_fd, POLLIN, 0};
        return ::poll(&watched, 1, timeoutMs) == 1;
    }

private:
    int m_fd;
};

std::chrono::microseconds timeToSave(const QString &target, const Save &save)
{
    Harness harness(target, save);
    if (!harness.waitUntilSaving())
        return {};
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(harness.waitForEnd(), 0);
    return std::chrono::microseconds(timer.nsecsElapsed() / 1000);
}

// The program killed at random moments of a save in place, shrinking and growing the file: once
// its start-up has settled the interrupted save, the file holds the old or the new content,
// exactly, every time.
TEST(InterruptedSave, killedAnywhereInAnInPlaceSave_fileLoadsAsTheOldOrTheNewContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"files"_s));
    Save small{2500, u"短い"_s, {}};
    Save large{10000, u"長い予定の"_s, {}};
    for (Save *save : {&small, &large}) {
        ScheduleFile::save(dir.filePath(u"expected.lst"_s), sampleSchedule(save->entries, save->comment));
        save->bytes = readBytes(dir.filePath(u"expected.lst"_s));
    }
    const QByteArray &smallBytes = small.bytes;
    const QByteArray &largeBytes = large.bytes;

    // The folder refuses a replacement file: read-only, or (for root, whom modes do not stop) a
    // name that leaves no room for the temporary file's longer name.
    const bool root = ::geteuid() == 0;
    const QString target = dir.filePath(u"files/"_s + (root ? QString(246, u'a') + u".lst"_s : u"a_taro.lst"_s));
    writeBytes(target, smallBytes);
    if (!root) {
        ASSERT_TRUE(QFile::setPermissions(dir.filePath(u"files"_s), QFile::ReadOwner | QFile::ExeOwner));
    }

    const auto growingTime = timeToSave(target, large);
    const auto shrinkingTime = timeToSave(target, small);
    ASSERT_EQ(readBytes(target), smallBytes);

    // Half the kills fall anywhere in the save; the other half just after the recovery copy is
    // in place, while the file itself is being written, where a kill tears it.
    ASSERT_TRUE(QDir().mkpath(RecoveryCopy::folder()));
    CopyWatch copyWatch(RecoveryCopy::folder());
    std::mt19937 random(20211123);
    constexpr int kills = 240;
    QElapsedTimer started;
    started.start();
    int killed = 0;
    int tornBeforeStartUp = 0;
    int restored = 0;
    int torn = 0;
    for (; killed < kills && started.elapsed() < 60'000; ++killed) {
        const bool growing = killed % 2 == 0;
        const bool whileWriting = killed % 4 >= 2;
        const Save &save = growing ? large : small;
        const QByteArray &oldBytes = growing ? smallBytes : largeBytes;
        const QByteArray &newBytes = save.bytes;
        writeBytes(target, oldBytes);
        const auto span
            = whileWriting ? std::chrono::microseconds(15'000) : (growing ? growingTime : shrinkingTime) * 6 / 5;
        std::uniform_int_distribution<long long> delay(0, span.count());

        copyWatch.forget();
        Harness harness(target, save);
        ASSERT_TRUE(harness.waitUntilSaving());
        if (whileWriting)
            copyWatch.waitForCopy(5000);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        harness.kill();
        harness.waitForEnd();

        const QByteArray left = readBytes(target);
        tornBeforeStartUp += left != oldBytes && left != newBytes;
        restored += !RecoveryCopy::restoreInterruptedSave(target).isEmpty();
        const QByteArray loaded = readBytes(target);
        if (loaded != oldBytes && loaded != newBytes) {
            if (++torn == 1)
                ADD_FAILURE() << "kill " << killed << (growing ? " (growing)" : " (shrinking)") << " left "
                              << loaded.size() << " bytes, neither the old " << oldBytes.size() << " nor the new "
                              << newBytes.size();
            RecoveryCopy::discard(target);
        }
    }
    std::printf("%d kills (save %lld/%lld us growing/shrinking): %d left the file torn, %d restored at start-up\n",
                killed, static_cast<long long>(growingTime.count()), static_cast<long long>(shrinkingTime.count()),
                tornBeforeStartUp, restored);
    EXPECT_EQ(torn, 0);
    EXPECT_GE(killed, 100);
    // Else the kills missed the moments that matter and the test proves nothing.
    EXPECT_GT(tornBeforeStartUp, 0);
    EXPECT_EQ(QDir(RecoveryCopy::folder()).entryList({u"*.recovery"_s}, QDir::Files), QStringList());
    QFile::setPermissions(dir.filePath(u"files"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
