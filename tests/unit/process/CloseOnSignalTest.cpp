// The running program, ended by a signal the way a logout, a shutdown or kill ends it, first
// closes as its Exit button does.
#include "ProcessInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QByteArray entry = "2021/11/25 18:13\t書込\tshared\tu\r\n";

// Whether the process has a handler for the signal (the SigCgt mask of /proc/PID/status).
bool catchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

class CloseOnSignal : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_PATH), file("")));
        QFile shared(file(".lst"));
        ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
        shared.write(entry);
    }

    QString file(const QString &suffix) const { return m_dir.filePath(QStringLiteral("FanRoomPoster") + suffix); }
    QString perUserFile(const QString &extension) const { return file(u'_' + ProcessInfo::logonName() + extension); }

    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Starts the program, waits until its handlers are in place, sends the signal and waits for the end.
    void runAndSignal()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.start(file(""), {});
        ASSERT_TRUE(m_process.waitForStarted());
        const QDeadlineTimer deadline(20000);
        while (!catchesSignal(m_process.processId(), GetParam()) && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(catchesSignal(m_process.processId(), GetParam())) << "the program never took the signal over";
        ::kill(pid_t(m_process.processId()), GetParam());
        ASSERT_TRUE(m_process.waitForFinished(20000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
    }

    int m_argc = 0;
    QCoreApplication m_application{m_argc, nullptr};
    QTemporaryDir m_dir;
    QProcess m_process;
};

TEST_P(CloseOnSignal, savesSettingsThenSchedule)
{
    runAndSignal();
    EXPECT_EQ(read(perUserFile(".lst")), entry);
    EXPECT_TRUE(read(perUserFile(".INI")).contains("[FAN]\r\nWRT=20\r\n"));
}

TEST_P(CloseOnSignal, failedSettings_stillSaveTheSchedule_andTellStandardError)
{
    ASSERT_TRUE(QDir().mkdir(perUserFile(".INI")));
    runAndSignal();
    EXPECT_EQ(read(perUserFile(".lst")), entry);
    EXPECT_TRUE(m_process.readAllStandardError().contains(perUserFile(".INI").toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseOnSignal, testing::Values(SIGTERM, SIGHUP, SIGINT), [](const auto &info) {
    return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP" : "SIGINT");
});

} // namespace
