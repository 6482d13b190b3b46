// The Windows platform against real windows: a stand-in browser started through the shell,
// keys typed into it only while it is in front, its window found and asked to close.
#include "WindowsPlatform.h"
#include "VersionResource.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

namespace {

QString besideThisProgram(const char *relativePath)
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    const QString folder = QFileInfo(QString::fromWCharArray(path, length)).absolutePath();
    return QDir::cleanPath(folder + u'/' + QString::fromUtf8(relativePath));
}

// Waits the way the program does, answering the messages other programs send and wait for: the
// browser's paste asks the clipboard's owner.
template<typename Condition>
bool waitFor(Platform &platform, int limitMs, Condition condition)
{
    const QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        platform.sleep(50);
    }
    return true;
}

QString readRecord(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A copy of the stand-in browser in a folder of its own, where it keeps its records.
class WindowsPlatformTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        browser = QDir::toNativeSeparators(dir.filePath(QStringLiteral("chrome.exe")));
        ASSERT_TRUE(QFile::copy(besideThisProgram(STAND_IN_BROWSER), browser));
    }

    void TearDown() override
    {
        for (const WindowId window : platform.topLevelWindows()) {
            const qint64 pid = platform.windowProcessId(window);
            const std::optional<QString> path = platform.processExecutablePath(pid);
            if (path && path->startsWith(QDir::toNativeSeparators(dir.path()), Qt::CaseInsensitive))
                platform.postCloseRequest(window);
        }
        platform.sleep(300);
    }

    QString record(const QString &name) const { return readRecord(dir.filePath(name)); }

    QTemporaryDir dir;
    WindowsPlatform platform;
    QString browser;
};

TEST_F(WindowsPlatformTest, launch_givesTheUrlAsOneArgument_andFindsTheWindow)
{
    const QString url = QStringLiteral("https://例え.jp/room?name=まもなく 19:00 です&q=\"x\"");
    const LaunchResult launch = platform.launchBrowser(browser, url);
    ASSERT_TRUE(launch.started) << launch.error.toStdString();
    ASSERT_NE(launch.window, 0u);
    EXPECT_EQ(record(QStringLiteral("chrome.arguments.txt")), url + u'\n');

    const qint64 pid = platform.windowProcessId(launch.window);
    EXPECT_GT(platform.windowTitleLength(launch.window), 0);
    EXPECT_TRUE(platform.topLevelWindows().contains(launch.window));
    // The browser is recognised by the path its process reports.
    EXPECT_EQ(platform.processExecutablePath(pid), std::optional<QString>(launch.executable));
    EXPECT_EQ(launch.executable.compare(platform.resolveExecutable(browser), Qt::CaseInsensitive), 0);

    platform.postCloseRequest(launch.window);
    EXPECT_TRUE(waitFor(platform, 5000, [&] { return record(QStringLiteral("chrome.closed")) == u"closed"; }));
    EXPECT_TRUE(waitFor(platform, 5000, [&] { return !platform.processExecutablePath(pid); }));
}

TEST_F(WindowsPlatformTest, launchOfAMissingFile_failsWithTheReason)
{
    const LaunchResult launch = platform.launchBrowser(dir.filePath(QStringLiteral("missing.exe")), QString());
    EXPECT_FALSE(launch.started);
    EXPECT_TRUE(launch.error.contains(QStringLiteral("missing.exe"))) << launch.error.toStdString();
}

TEST_F(WindowsPlatformTest, keys_reachTheBrowserOnlyWhileItIsInFront)
{
    const LaunchResult launch = platform.launchBrowser(browser, QStringLiteral("about:blank"));
    ASSERT_NE(launch.window, 0u);
    platform.activateWindow(launch.window);
    ASSERT_TRUE(waitFor(platform, 3000, [&] { return platform.activeWindow() == launch.window; }));

    const QString comment = QStringLiteral("まもなく 19:00 です。回収をお願いします 😀");
    ASSERT_TRUE(platform.setClipboardText(comment));
    ASSERT_TRUE(platform.sendKey(SyntheticKey::Control, true));
    EXPECT_TRUE(platform.modifierKeysHeld());
    ASSERT_TRUE(platform.sendKey(SyntheticKey::V, true));
    ASSERT_TRUE(platform.sendKey(SyntheticKey::V, false));
    ASSERT_TRUE(platform.sendKey(SyntheticKey::Control, false));
    EXPECT_TRUE(waitFor(platform, 3000, [&] { return !platform.modifierKeysHeld(); }));
    ASSERT_TRUE(platform.sendKey(SyntheticKey::Return, true));
    ASSERT_TRUE(platform.sendKey(SyntheticKey::Return, false));
    EXPECT_TRUE(waitFor(platform, 3000, [&] {
        return record(QStringLiteral("chrome.received.txt")) == comment + QStringLiteral("\r\n");
    })) << record(QStringLiteral("chrome.received.txt")).toStdString();

    // Another program takes the foreground: no key press goes out, to it or anywhere.
    const QString other = QDir::toNativeSeparators(dir.filePath(QStringLiteral("other.exe")));
    ASSERT_TRUE(QFile::copy(browser, other));
    ASSERT_GE(quintptr(ShellExecuteW(nullptr, nullptr, reinterpret_cast<const wchar_t *>(other.utf16()), L"--other 0",
                                     nullptr, SW_SHOWNORMAL)),
              32u);
    ASSERT_TRUE(waitFor(platform, 5000, [&] { return record(QStringLiteral("other.focus.txt")) == u"foreground"; }));
    EXPECT_FALSE(platform.sendKey(SyntheticKey::V, true));
    EXPECT_TRUE(platform.sendKey(SyntheticKey::V, false)); // a release always goes, nothing stays held
    platform.sleep(300);
    EXPECT_EQ(record(QStringLiteral("other.received.txt")), QString());

    // Brought forward again, the browser takes keys again.
    platform.activateWindow(launch.window);
    EXPECT_TRUE(waitFor(platform, 3000, [&] { return platform.activeWindow() == launch.window; }));
}

TEST(WindowsPlatformProcess, userPathAndVersionComeFromTheSystem)
{
    WindowsPlatform platform;
    EXPECT_FALSE(platform.logonName().isEmpty());
    EXPECT_TRUE(platform.executablePath().endsWith(QStringLiteral("\\windows_platform_tests.exe")))
        << platform.executablePath().toStdString();
    const VersionInfo program = VersionResource::read(besideThisProgram(PROGRAM_EXE));
    EXPECT_EQ(program.productName, QStringLiteral("ファンルーム書き込み"));
    EXPECT_EQ(program.fileVersion, QStringLiteral(PROGRAM_VERSION));
    EXPECT_TRUE(program.copyright.startsWith(QStringLiteral("Copyright (C) "))) << program.copyright.toStdString();
    EXPECT_EQ(platform.versionInfo().productName, QString()); // the tests carry no version resource
}

} // namespace
