// The browser launch: one argv element, no shell, and a clear reason when it cannot start.
#include "LinuxPlatform.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class LaunchBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Stands in for the browser: records its arguments, one per line, with their count.
        browser = dir.filePath(QStringLiteral("browser"));
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "out=\"$(dirname \"$0\")/args\"\n"
                     "echo \"$#\" > \"$out.part\"\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                     "mv \"$out.part\" \"$out\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The recorded arguments, or nothing if the stand-in did not run within the time.
    std::optional<QStringList> recordedArguments(int waitMs)
    {
        QFile file(dir.filePath(QStringLiteral("args")));
        const QDeadlineTimer deadline(waitMs);
        while (!file.exists() && !deadline.hasExpired())
            QThread::msleep(20);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeLast(); // after the final line end
        return lines;
    }

    QTemporaryDir dir;
    QString browser;
    LinuxPlatform platform;
};

TEST_F(LaunchBrowserTest, PassesTheArgumentWholeAndUnchanged)
{
    const QStringList arguments = {
        QStringLiteral("http://127.0.0.1:8080/room/fan_club?room_id=1"),
        QStringLiteral("http://host/room?a=1 b=2; echo $HOME `id` \"q\" 'x' > /tmp/no"),
        QStringLiteral("https://例え.jp/ルーム"),
        QString(), // an empty URL still reaches the browser as one (empty) argument
    };
    for (const QString &argument : arguments) {
        QFile::remove(dir.filePath(QStringLiteral("args")));
        const LaunchResult result = platform.launchBrowser(browser, argument);
        EXPECT_TRUE(result.started) << result.error.toStdString();
        const std::optional<QStringList> recorded = recordedArguments(5000);
        ASSERT_TRUE(recorded) << "not started for " << argument.toStdString();
        EXPECT_EQ(*recorded, (QStringList{QStringLiteral("1"), argument})) << argument.toStdString();
    }
}

TEST_F(LaunchBrowserTest, ReportsAPathThatCannotBeRun)
{
    QFile plain(dir.filePath(QStringLiteral("not-executable")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString paths[] = {
        dir.filePath(QStringLiteral("missing/chromium")),
        dir.path(),
        plain.fileName(),
        QString(),
    };
    for (const QString &path : paths) {
        const LaunchResult result = platform.launchBrowser(path, QStringLiteral("http://room"));
        EXPECT_FALSE(result.started) << path.toStdString();
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("ブラウザ \"%1\" を起動できません。").arg(path)))
            << result.error.toStdString();
    }
}

} // namespace

namespace {

TEST(ResolveExecutable, findsTheFileABareNameOrALinkRuns)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("browser-link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sleep"), link));
    const QString sleepFile = QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath();
    LinuxPlatform platform;
    EXPECT_EQ(platform.resolveExecutable(link), sleepFile);
    EXPECT_EQ(platform.resolveExecutable(QStringLiteral("sleep")), sleepFile);
    EXPECT_EQ(platform.resolveExecutable(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(platform.resolveExecutable(QString()), QString());
}

} // namespace
