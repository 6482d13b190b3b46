// Posting a comment and closing the browser, spoken through the fake platform.
#include "BrowserAutomation.h"
#include "AppError.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace {

const QString browser = QStringLiteral("/usr/lib/chromium/chromium");

// A browser already running with one window, which the launch shows the page in.
struct Posting : testing::Test {
    FakePlatform platform;
    Posting()
    {
        platform.runBrowser(browser, 100, 1000);
        platform.windows << FakePlatform::Window{5, "terminal", 50};
        platform.processExecutables[50] = "/usr/bin/xterm";
    }
    void post()
    {
        BrowserAutomation(platform).postComment(browser, QStringLiteral("hello"), QStringLiteral("http://room"));
    }
    // The message of the failure the posting ends with, empty when it posts.
    QString failure()
    {
        try {
            post();
        } catch (const AppError &error) {
            return error.message();
        }
        return QString();
    }
};

TEST_F(Posting, followsTheExactSequenceOfAPerson)
{
    BrowserAutomation(platform).postComment(browser, QStringLiteral("まもなく 18:15 です。"),
                                            QStringLiteral("http://127.0.0.1/room a"));
    const QStringList expected = {
        "launch /usr/lib/chromium/chromium http://127.0.0.1/room a",
        "sleep 20000",
        "clipboard まもなく 18:15 です。",
        "process events",
        "sleep 500",
        "activate 100",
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

TEST_F(Posting, emptyComment_isPastedAllTheSame)
{
    BrowserAutomation(platform).postComment(browser, QString(), QString());
    EXPECT_EQ(platform.logWith("clipboard"), QStringList("clipboard "));
    EXPECT_EQ(platform.logWith("key Return").size(), 2);
}

TEST_F(Posting, failedLaunchOrClipboard_stopsBeforeAnyKey)
{
    platform.nextLaunch = {false, QStringLiteral("ブラウザ \"/nope\" を起動できません。No such file"), 0, {}, {}};
    EXPECT_THROW(post(), AppError);
    EXPECT_TRUE(platform.logWith("clipboard").isEmpty());
    EXPECT_TRUE(platform.logWith("sleep").isEmpty());

    FakePlatform noClipboard;
    noClipboard.runBrowser(browser);
    noClipboard.clipboardWorks = false;
    EXPECT_THROW(BrowserAutomation(noClipboard).postComment(browser, "hello", "http://room"), AppError);
    EXPECT_EQ(noClipboard.logWith("launch").size(), 1);
    EXPECT_TRUE(noClipboard.logWith("key").isEmpty());
}

TEST_F(Posting, userClickedIntoAnotherProgramDuringTheWait_theBrowserIsBroughtForward)
{
    platform.active = 5;
    EXPECT_EQ(failure(), QString());
    EXPECT_EQ(platform.logWith("activate"), QStringList("activate 100"));
    EXPECT_EQ(platform.logWith("key Return").size(), 2);
}

TEST_F(Posting, noBrowserWindowActive_sendsNoKey)
{
    // The window manager refuses to hand the focus over: the other program keeps it.
    platform.active = 5;
    platform.activationWorks = false;
    EXPECT_TRUE(failure().contains(QStringLiteral("前面にできなかった")));
    EXPECT_TRUE(platform.logWith("key").isEmpty());
    // It waited a short, bounded time for the focus.
    EXPECT_EQ(platform.logWith("sleep 100").size(), PostingLimits::focusWaitMs / PostingLimits::pollMs);
}

TEST_F(Posting, browserWithoutAnX11Window_isReportedNeverTypedInto)
{
    // A browser running as a native Wayland client shows no window we can see.
    platform.windows.removeFirst();
    platform.nextLaunch.window = 0;
    platform.active = 5;
    const QString message = failure();
    EXPECT_TRUE(message.contains(QStringLiteral("ブラウザのウィンドウが見つからない"))) << message.toStdString();
#ifndef Q_OS_WIN // the hint for a browser outside X11
    EXPECT_TRUE(message.contains(QStringLiteral("X11"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Preferred Ozone platform")));
#endif
    EXPECT_TRUE(platform.logWith("key").isEmpty());
    EXPECT_TRUE(platform.logWith("activate").isEmpty());
}

TEST_F(Posting, browserWindowsOutOfReach_failsWithWhatTheDesktopNeeds)
{
    // GNOME without our extension: the platform knows why no window could be seen.
    platform.windows.removeFirst();
    platform.nextLaunch.window = 0;
    platform.nextLaunch.noWindowReason = QStringLiteral("拡張機能を有効にしてください。");
    EXPECT_EQ(failure(), platform.nextLaunch.noWindowReason);
    EXPECT_TRUE(platform.logWith("key").isEmpty());
}

TEST_F(Posting, focusMovedBetweenPasteAndEnter_sendsNoEnter)
{
    int pendingRounds = 0;
    platform.onPendingEvents = [&] {
        if (++pendingRounds == 2)
            platform.active = 5; // a click into the terminal after Ctrl+V
    };
    EXPECT_TRUE(failure().contains(QStringLiteral("Enter を送りませんでした")));
    EXPECT_EQ(platform.logWith("key V").size(), 2);
    EXPECT_EQ(platform.logWith("key Control up").size(), 1);
    EXPECT_TRUE(platform.logWith("key Return").isEmpty());
}

TEST_F(Posting, heldModifierKey_isWaitedForWithinABound)
{
    platform.modifierChecksHeld = 3;
    EXPECT_EQ(failure(), QString());
    const qsizetype activation = platform.log.indexOf("activate 100");
    EXPECT_EQ(platform.log.mid(activation - 3, 3), QStringList({"sleep 100", "sleep 100", "sleep 100"}));

    platform.log.clear();
    platform.modifierChecksHeld = 1000;
    EXPECT_TRUE(failure().contains(QStringLiteral("押されたまま")));
    EXPECT_TRUE(platform.logWith("key").isEmpty());
}

TEST_F(Posting, keyThatCannotBeSent_isAnErrorBeforeAnyKey)
{
    // A layout without a key that the browser takes as V (or no synthetic input at all): not
    // even Control goes out, and neither does Enter.
    for (const SyntheticKey key : {SyntheticKey::Control, SyntheticKey::V, SyntheticKey::Return}) {
        platform.log.clear();
        platform.unsendableKey = key;
        EXPECT_TRUE(failure().contains(QStringLiteral("を送れません")));
        EXPECT_TRUE(platform.logWith("key").isEmpty()) << platform.log.join('\n').toStdString();
    }
}

TEST(PostCommentHandedOver, typesIntoTheRunningBrowsersWindowThatShowsThePage)
{
    // The launch handed the URL to a browser that already ran, and ended: no window of its own.
    const struct {
        const char *name;
        bool newWindowAppears;
        WindowId active;
        WindowId expected;
    } cases[] = {
        {"a new window appeared", true, 0, 102},
        {"the browser made one of its windows active", false, 100, 100},
        {"otherwise the browser window on top", false, 0, 101},
    };
    for (const auto &c : cases) {
        FakePlatform platform;
        platform.runBrowser(browser, 100, 1000);
        platform.runBrowser(browser, 101, 1000);
        platform.nextLaunch.window = 0;
        platform.active = c.active;
        platform.onPendingEvents = [&] {
            if (c.newWindowAppears && platform.windows.size() == 2)
                platform.windows << FakePlatform::Window{102, "room", 1000};
        };
        BrowserAutomation(platform).postComment(browser, "hello", "http://room");
        EXPECT_EQ(platform.logWith("activate"), QStringList(QStringLiteral("activate %1").arg(c.expected))) << c.name;
    }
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
            BrowserAutomation(platform).launch(c.executable, c.argument);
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
    BrowserAutomation automation(platform);
    automation.closeWindows(browser);
    EXPECT_EQ(platform.logWith("close window"), QStringList({"close window 1", "close window 3"}));
    EXPECT_EQ(automation.ChromeExePath(), browser);

    for (const QString &other :
         {QString("\"/usr/lib/chromium/chromium\""), QString("/usr/lib/chromium//chromium"), QString()}) {
        platform.log.clear();
        automation.closeWindows(other);
        EXPECT_TRUE(platform.logWith("close window").isEmpty()) << other.toStdString();
    }
}

} // namespace

namespace {

TEST(CloseBrowserWindows, recognisesTheBrowserBehindABareNameALinkAWrapperOrAnUpgrade)
{
    const QString wrapper = QStringLiteral("/usr/local/bin/my-browser"); // a script that execs the browser
    FakePlatform platform;
    platform.windows = {
        {1, "room", 10}, // runs the browser
        {2, "room after an upgrade", 11}, // its file was replaced while it ran
        {3, "editor", 12}, // another program
        {4, "another program, upgraded", 13},
    };
    platform.processExecutables
        = {{10, browser}, {11, browser + " (deleted)"}, {12, "/usr/bin/editor"}, {13, "/usr/bin/editor (deleted)"}};
    platform.resolvedExecutables = {{"chromium", browser}, {"/usr/bin/chromium-link", browser}};
    const QStringList both = {"close window 1", "close window 2"};
    BrowserAutomation automation(platform);

    for (const QString &path : {browser, QString("chromium"), QString("/usr/bin/chromium-link")}) {
        platform.log.clear();
        EXPECT_EQ(automation.closeWindows(path), 2) << path.toStdString();
        EXPECT_EQ(platform.logWith("close window"), both) << path.toStdString();
    }

    // A wrapper is known by what the process it started turned out to run.
    platform.log.clear();
    EXPECT_EQ(automation.closeWindows(wrapper), 0);
    platform.nextLaunch = {true, {}, 1, browser, {}};
    automation.launch(wrapper, QStringLiteral("http://room"));
    platform.log.clear();
    EXPECT_EQ(automation.closeWindows(wrapper), 2);
    EXPECT_EQ(platform.logWith("close window"), both);
}

} // namespace

namespace {

// The program must end while a posting runs: wherever the request arrives, no key goes down
// after it and no key is left held.
TEST(PostingInterrupted, stopsAtTheNextStepWithEveryKeyReleased)
{
    const struct {
        const char *arrivesAt; // the fake's log line during which the request arrives
        QStringList keysAfter; // the keys sent after it
    } cases[] = {
        {"launch /usr/lib/chromium/chromium http://room", {}},
        {"sleep 20000", {}},
        {"key Control down", {"key Control up"}},
        {"key V down", {"key V up", "key Control up"}},
        {"key Control up", {}},
        {"sleep 200", {}},
    };
    for (const auto &c : cases) {
        FakePlatform platform;
        platform.runBrowser(browser, 100, 1000);
        bool requested = false;
        platform.onRecord = [&](const QString &line) {
            if (line == QLatin1String(c.arrivesAt))
                requested = true;
        };
        BrowserAutomation automation(platform);
        automation.setInterruptionCheck([&] { return requested; });
        EXPECT_THROW(automation.postComment(browser, "hello", "http://room"), PostingInterrupted) << c.arrivesAt;
        const qsizetype at = platform.log.indexOf(QLatin1String(c.arrivesAt));
        ASSERT_GE(at, 0) << c.arrivesAt;
        EXPECT_EQ(platform.log.mid(at + 1).filter("key "), c.keysAfter) << c.arrivesAt;
    }
}

} // namespace
