#include "BrowserAutomation.h"

#include "AppError.h"

#include <QHash>

QString ChromeExePath;

namespace {

// What the launches from each path turned out to run (a wrapper script's browser). Kept, not
// replaced, so a launch that could not be watched long enough does not forget what an earlier
// one found.
QHash<QString, QStringList> launchedExecutables;

// Every file name the browser's processes may report, for the path in the settings.
QStringList browserFileNames(Platform &platform, const QString &executable)
{
    QStringList names;
    if (executable.isEmpty())
        return names;
    names << executable;
    if (const QString resolved = platform.resolveExecutable(executable); !resolved.isEmpty())
        names << resolved;
    names += launchedExecutables.value(executable);
    return names;
}

bool runsOneOf(Platform &platform, WindowId window, const QStringList &names)
{
    const qint64 pid = platform.windowProcessId(window);
    if (pid == 0)
        return false;
    const std::optional<QString> reported = platform.processExecutablePath(pid);
    if (!reported)
        return false;
    // The system marks a file that was replaced or removed while the process ran.
    static const QString replacedMark = QStringLiteral(" (deleted)");
    QString path = *reported;
    if (path.endsWith(replacedMark) && !names.contains(path))
        path.chop(replacedMark.size());
    // Exact comparison: another letter case, slash or quoting is another program.
    return names.contains(path);
}

// ChromeExePath and the other names of its file, for the windows of one shutdown.
QStringList shutdownNames;
int closeRequests = 0;

#ifdef Q_OS_WIN
const QString noWindowMessage = QStringLiteral("ブラウザのウィンドウが見つからないため、書き込みませんでした。");
#else
const QString noWindowMessage
    = QStringLiteral("ブラウザのウィンドウが見つからないため、書き込みませんでした。ブラウザが X11 のウィンドウを"
                     "出していません (Wayland で直接動いているブラウザは見えないため、chrome://flags の "
                     "\"Preferred Ozone platform\" を \"X11\" にしてブラウザを起動し直してください)。");
#endif
const QString notActiveMessage
    = QStringLiteral("ブラウザのウィンドウを前面にできなかったため、書き込みませんでした (キーボードの入力先が"
                     "別のプログラムのままです)。");
const QString focusMovedMessage
    = QStringLiteral("貼り付けのあとで入力先がブラウザから別のウィンドウに移ったため、Enter を送りませんでした。");
const QString modifiersHeldMessage
    = QStringLiteral("Shift・Ctrl・Alt などのキーが押されたままのため、書き込みませんでした。");

#ifdef Q_OS_WIN
const QString keyFailureMessage
    = QStringLiteral("キー %1 を送れません (ブラウザのウィンドウが前面にないか、Windows がキー入力を受け付けません)。");
#else
const QString keyFailureMessage
    = QStringLiteral("キー %1 を送れません (XTest 拡張がないか、キーボードに割り当てられません)。");
#endif

QString keyName(SyntheticKey key)
{
    switch (key) {
    case SyntheticKey::Control:
        return QStringLiteral("Ctrl");
    case SyntheticKey::V:
        return QStringLiteral("V");
    case SyntheticKey::Return:
        return QStringLiteral("Enter");
    }
    return QString();
}

void sendKey(Platform &platform, SyntheticKey key, bool pressed)
{
    if (!platform.sendKey(key, pressed))
        throw AppError(keyFailureMessage.arg(keyName(key)));
}

// Polls the condition until it holds or the bound has passed; the sleeps keep the clipboard served.
template<typename Condition>
bool waitUntil(Platform &platform, int limitMs, Condition &&condition)
{
    for (int waited = 0;; waited += PostingLimits::pollMs) {
        if (condition())
            return true;
        if (waited >= limitMs)
            return false;
        platform.sleep(PostingLimits::pollMs);
    }
}

// A key the user holds would turn Ctrl+V into Ctrl+Shift+V or Enter into Shift+Enter.
void waitForModifiersReleased(Platform &platform)
{
    if (!waitUntil(platform, PostingLimits::modifierWaitMs, [&] { return !platform.modifierKeysHeld(); }))
        throw AppError(modifiersHeldMessage);
}

QList<WindowId> browserWindows(Platform &platform, const QStringList &names)
{
    QList<WindowId> windows;
    for (const WindowId window : platform.topLevelWindows()) {
        if (runsOneOf(platform, window, names))
            windows << window;
    }
    return windows;
}

// The window that shows the new page: the started process's own; else (the launch handed the
// URL to a browser that already ran) a browser window that appeared since, the browser window
// that is active, or the browser window on top.
WindowId pageWindow(Platform &platform, const LaunchResult &launch, const QList<WindowId> &before,
                    const QStringList &names)
{
    const QList<WindowId> windows = browserWindows(platform, names);
    if (launch.window != 0 && windows.contains(launch.window))
        return launch.window;
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (!before.contains(*it))
            return *it;
    }
    if (const WindowId active = platform.activeWindow(); windows.contains(active))
        return active;
    return windows.isEmpty() ? 0 : windows.last();
}

// Raises the page's window and waits until a window of the browser has the keyboard focus.
WindowId bringForward(Platform &platform, WindowId window, const QStringList &names)
{
    if (window == 0)
        throw AppError(noWindowMessage);
    waitForModifiersReleased(platform);
    platform.activateWindow(window);
    WindowId active = 0;
    const bool browserActive = waitUntil(platform, PostingLimits::focusWaitMs, [&] {
        active = platform.activeWindow();
        return active != 0 && runsOneOf(platform, active, names);
    });
    if (!browserActive)
        throw AppError(notActiveMessage);
    return active;
}

void pasteInto(Platform &platform)
{
    sendKey(platform, SyntheticKey::Control, true);
    try {
        platform.sleep(100);
        pressAndRelease(platform, SyntheticKey::V);
        platform.sleep(100);
    } catch (...) {
        platform.sendKey(SyntheticKey::Control, false); // never leave Control held down
        throw;
    }
    sendKey(platform, SyntheticKey::Control, false);
}

} // namespace

LaunchResult launchBrowser(Platform &platform, const QString &executable, const QString &argument)
{
    // Both reach the browser's command line, where a leading "-" would turn them into options.
    if (executable.startsWith(u'-') || argument.startsWith(u'-'))
        throw AppError(QStringLiteral("ブラウザのパスまたは URL が \"-\" で始まっているため起動しません: %1 %2")
                           .arg(executable, argument));
    const LaunchResult result = platform.launchBrowser(executable, argument);
    if (!result.started)
        throw AppError(result.error.isEmpty() ? QStringLiteral("ブラウザ \"%1\" を起動できません").arg(executable)
                                              : result.error);
    if (QStringList &known = launchedExecutables[executable];
        !result.executable.isEmpty() && !known.contains(result.executable))
        known << result.executable;
    return result;
}

void pressAndRelease(Platform &platform, SyntheticKey key)
{
    sendKey(platform, key, true);
    platform.sleep(100);
    sendKey(platform, key, false);
}

void postComment(Platform &platform, const QString &executable, const QString &comment, const QString &url)
{
    const QList<WindowId> before = browserWindows(platform, browserFileNames(platform, executable));
    const LaunchResult launch = launchBrowser(platform, executable, url);
    platform.sleep(20000); // the page loads and puts the focus into its comment box
    if (!platform.setClipboardText(comment))
        throw AppError(QStringLiteral("クリップボードにコメントを置けません"));
    platform.processPendingEvents();
    platform.sleep(500);

    // The user may have clicked into another program meanwhile: the keys go to the browser only.
    const QStringList names = browserFileNames(platform, executable);
    const WindowId target = bringForward(platform, pageWindow(platform, launch, before, names), names);
    pasteInto(platform);

    platform.processPendingEvents();
    platform.sleep(200);
    waitForModifiersReleased(platform);
    if (platform.activeWindow() != target)
        throw AppError(focusMovedMessage);
    pressAndRelease(platform, SyntheticKey::Return);
}

int closeBrowserWindows(Platform &platform, const QString &executable)
{
    ChromeExePath = executable;
    shutdownNames = browserFileNames(platform, ChromeExePath);
    closeRequests = 0;
    for (const WindowId window : platform.topLevelWindows()) {
        if (!EnumWindowsProc(platform, window))
            break;
    }
    return closeRequests;
}

bool EnumWindowsProc(Platform &platform, WindowId window)
{
    if (platform.windowTitleLength(window) == 0)
        return true;
    if (shutdownNames.value(0) != ChromeExePath)
        shutdownNames = browserFileNames(platform, ChromeExePath);
    if (runsOneOf(platform, window, shutdownNames)) {
        platform.postCloseRequest(window);
        ++closeRequests;
    }
    return true;
}
