// Posting a comment and closing the browser, spoken through the fake platform.
#include "BrowserAutomation.h"
#include "AppError.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace {

const QString browser = QStringLiteral("/usr/lib/chromium/chromium");

TEST(PostComment, followsTheExactSequenceOfAPerson)
{
    FakePlatform platform;
    postComment(platform, browser, QStringLiteral("まもなく 18:15 です。"), QStringLiteral("http://127.0.0.1/room a"));
    const QStringList expected = {
        "launch /usr/lib/chromium/chromium http://127.0.0.1/room a",
        "sleep 20000",
        "clipboard まもなく 18:15 です。",
        "process events",
        "sleep 500",
        "key Control down",
        "sleep 100",
        "key V down",
        "sleep 100",
        "key V up",
        "sleep 100",
        "key Control up",
        "process events",
        "sleep 200",
        "key Return down",
        "sleep 100",
        "key Return up",
    };
    EXPECT_EQ(platform.log, expected);
}

TEST(PostComment, emptyComment_isPastedAllTheSame)
{
    FakePlatform platform;
    postComment(platform, browser, QString(), QString());
    EXPECT_EQ(platform.logWith("clipboard"), QStringList("clipboard "));
    EXPECT_EQ(platform.logWith("key Return").size(), 2);
}

TEST(PostComment, failedLaunchOrClipboard_stopsBeforeAnyKey)
{
    FakePlatform platform;
    platform.nextLaunch = {false, QStringLiteral("ブラウザ \"/nope\" を起動できません。No such file")};
    EXPECT_THROW(postComment(platform, browser, "hello", "http://room"), AppError);
    EXPECT_TRUE(platform.logWith("clipboard").isEmpty());
    EXPECT_TRUE(platform.logWith("sleep").isEmpty());

    FakePlatform noClipboard;
    noClipboard.clipboardWorks = false;
    EXPECT_THROW(postComment(noClipboard, browser, "hello", "http://room"), AppError);
    EXPECT_EQ(noClipboard.logWith("launch").size(), 1);
    EXPECT_TRUE(noClipboard.logWith("key").isEmpty());
}

TEST(LaunchBrowser, refusesOptionLikeTextsWithoutStartingAnything)
{
    const struct {
        QString executable;
        QString argument;
    } cases[] = {
        {browser, QStringLiteral("--renderer-cmd-prefix=/bin/evil")},
        {browser, QStringLiteral("--user-data-dir=/tmp/x")},
        {browser, QStringLiteral("-x")},
        {QStringLiteral("--no-sandbox"), QStringLiteral("http://room")},
        {QStringLiteral("-browser"), QStringLiteral("http://room")},
    };
    for (const auto &c : cases) {
        FakePlatform platform;
        try {
            launchBrowser(platform, c.executable, c.argument);
            ADD_FAILURE() << "not refused: " << c.executable.toStdString() << " " << c.argument.toStdString();
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("\"-\" で始まっているため起動しません")))
                << error.message().toStdString();
        }
        EXPECT_TRUE(platform.log.isEmpty()) << "the browser was started";
    }
}

TEST(CloseBrowserWindows, closesOnlyTitledWindowsOfExactlyTheBrowserPath)
{
    FakePlatform platform;
    platform.windows = {
        {1, "room - Chromium", 10}, // the browser
        {2, "", 10}, // untitled: left alone
        {3, "second window", 10}, // every titled window of it
        {4, "editor", 11}, // another program
        {5, "odd case", 12}, // another letter case
        {6, "secret", 13}, // process not readable
        {7, "no pid", 0},
    };
    platform.processExecutables = {{10, browser}, {11, "/usr/bin/editor"}, {12, "/usr/lib/Chromium/chromium"}};
    closeBrowserWindows(platform, browser);
    EXPECT_EQ(platform.logWith("close window"), QStringList({"close window 1", "close window 3"}));
    EXPECT_EQ(ChromeExePath, browser);

    for (const QString &other :
         {QString("\"/usr/lib/chromium/chromium\""), QString("/usr/lib/chromium//chromium"), QString()}) {
        platform.log.clear();
        closeBrowserWindows(platform, other);
        EXPECT_TRUE(platform.logWith("close window").isEmpty()) << other.toStdString();
    }
}

} // namespace
