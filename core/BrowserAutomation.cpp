#include "BrowserAutomation.h"

#include "AppError.h"

QString ChromeExePath;

void launchBrowser(Platform &platform, const QString &executable, const QString &argument)
{
    // Both reach the browser's command line, where a leading "-" would turn them into options.
    if (executable.startsWith(u'-') || argument.startsWith(u'-'))
        throw AppError(QStringLiteral("ブラウザのパスまたは URL が \"-\" で始まっているため起動しません: %1 %2")
                           .arg(executable, argument));
    const LaunchResult result = platform.launchBrowser(executable, argument);
    if (!result.started)
        throw AppError(result.error.isEmpty() ? QStringLiteral("ブラウザ \"%1\" を起動できません").arg(executable)
                                              : result.error);
}

void pressAndRelease(Platform &platform, SyntheticKey key)
{
    platform.sendKey(key, true);
    platform.sleep(100);
    platform.sendKey(key, false);
}

void postComment(Platform &platform, const QString &executable, const QString &comment, const QString &url)
{
    launchBrowser(platform, executable, url);
    platform.sleep(20000); // the page loads and puts the focus into its comment box
    if (!platform.setClipboardText(comment))
        throw AppError(QStringLiteral("クリップボードにコメントを置けません"));
    platform.processPendingEvents();
    platform.sleep(500);

    platform.sendKey(SyntheticKey::Control, true);
    platform.sleep(100);
    pressAndRelease(platform, SyntheticKey::V);
    platform.sleep(100);
    platform.sendKey(SyntheticKey::Control, false);

    platform.processPendingEvents();
    platform.sleep(200);
    pressAndRelease(platform, SyntheticKey::Return);
}

void closeBrowserWindows(Platform &platform, const QString &executable)
{
    ChromeExePath = executable;
    for (const WindowId window : platform.topLevelWindows()) {
        if (!EnumWindowsProc(platform, window))
            break;
    }
}

bool EnumWindowsProc(Platform &platform, WindowId window)
{
    if (platform.windowTitleLength(window) == 0)
        return true;
    const qint64 pid = platform.windowProcessId(window);
    if (pid == 0)
        return true;
    const std::optional<QString> executable = platform.processExecutablePath(pid);
    // Exact comparison: another letter case, slash or quoting is another program.
    if (executable && *executable == ChromeExePath)
        platform.postCloseRequest(window);
    return true;
}
