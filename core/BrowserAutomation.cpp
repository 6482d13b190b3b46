#include "BrowserAutomation.h"

#include "Logging.h"

#include <QList>

namespace {

#ifdef Q_OS_WIN
const QString noWindowMessage = QStringLiteral("ブラウザのウィンドウが見つからないため、書き込みませんでした。");
const QString keyFailureMessage
    = QStringLiteral("キー %1 を送れません (ブラウザのウィンドウが前面にないか、Windows がキー入力を受け付けません)。");
#else
const QString noWindowMessage
    = QStringLiteral("ブラウザのウィンドウが見つからないため、書き込みませんでした。このデスクトップでは扱えない"
                     "ウィンドウのことがあります (ウィンドウを扱う仕組みのない Wayland デスクトップ。chrome://flags の "
                     "\"Preferred Ozone platform\" を \"X11\" にしてブラウザを起動し直すと扱えます)。");
const QString keyFailureMessage = QStringLiteral("キー %1 を送れません (このデスクトップにキーを送る仕組みがないか、"
                                                 "いまのキーボード配列にブラウザが %1 と受け取るキーがありません)。");
#endif
const QString notActiveMessage
    = QStringLiteral("ブラウザのウィンドウを前面にできなかったため、書き込みませんでした (キーボードの入力先が"
                     "別のプログラムのままです)。");
const QString focusMovedMessage
    = QStringLiteral("貼り付けのあとで入力先がブラウザから別のウィンドウに移ったため、Enter を送りませんでした。");
const QString modifiersHeldMessage
    = QStringLiteral("Shift・Ctrl・Alt などのキーが押されたままのため、書き込みませんでした。");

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

AppError keyUnavailable(SyntheticKey key)
{
    return AppError(keyFailureMessage.arg(keyName(key)));
}

} // namespace

PostingInterrupted::PostingInterrupted()
    : AppError(QStringLiteral("プログラムの終了を求められたため、書き込みを途中でやめました"))
{}

// One posting's steps. Between them it asks whether the program must end; every key it pressed
// is released however the posting ends.
class BrowserAutomation::Posting {
public:
    explicit Posting(BrowserAutomation &automation) : m_automation(automation), m_platform(automation.m_platform) {}
    ~Posting() { releaseHeldKeys(); }
    Posting(const Posting &) = delete;
    Posting &operator=(const Posting &) = delete;

    void run(const QString &executable, const QString &comment, const QString &url)
    {
        const QList<WindowId> before = m_automation.browserWindows(m_automation.browserFileNames(executable));
        const LaunchResult launch = m_automation.launch(executable, url);
        qCDebug(logPosting) << "launched" << executable << "window" << launch.window << "runs" << launch.executable;
        throwIfInterrupted();
        pause(20000); // the page loads and puts the focus into its comment box
        if (!m_platform.setClipboardText(comment))
            throw AppError(QStringLiteral("クリップボードにコメントを置けません"));
        processPendingEvents();
        pause(500);

        // The user may have clicked into another program meanwhile: the keys go to the browser only.
        const QStringList names = m_automation.browserFileNames(executable);
        const WindowId target = bringForward(pageWindow(launch, before, names), names, launch.noWindowReason);
        requireKeys();
        press(SyntheticKey::Control);
        pause(100);
        press(SyntheticKey::V);
        pause(100);
        release(SyntheticKey::V);
        pause(100);
        release(SyntheticKey::Control);

        processPendingEvents();
        pause(200);
        waitForModifiersReleased();
        if (m_platform.activeWindow() != target)
            throw AppError(focusMovedMessage);
        press(SyntheticKey::Return);
        pause(100);
        release(SyntheticKey::Return);
    }

private:
    void throwIfInterrupted()
    {
        if (m_automation.m_interrupted && m_automation.m_interrupted()) {
            releaseHeldKeys();
            throw PostingInterrupted();
        }
    }

    void pause(int milliseconds)
    {
        m_platform.sleep(milliseconds);
        throwIfInterrupted();
    }

    void processPendingEvents()
    {
        m_platform.processPendingEvents();
        throwIfInterrupted();
    }

    // Asked before the first key, so that a posting that cannot be typed whole sends nothing.
    void requireKeys()
    {
        for (const SyntheticKey key : {SyntheticKey::Control, SyntheticKey::V, SyntheticKey::Return}) {
            if (!m_platform.canSendKey(key))
                throw keyUnavailable(key);
        }
    }

    void press(SyntheticKey key)
    {
        if (!m_platform.sendKey(key, true))
            throw keyUnavailable(key);
        m_held.append(key);
    }

    void release(SyntheticKey key)
    {
        m_held.removeOne(key);
        if (!m_platform.sendKey(key, false))
            throw AppError(QStringLiteral("キー %1 を離せません。").arg(keyName(key)));
    }

    void releaseHeldKeys()
    {
        while (!m_held.isEmpty())
            m_platform.sendKey(m_held.takeLast(), false);
    }

    // Polls the condition until it holds or the bound has passed; the pauses keep the clipboard
    // served.
    template<typename Condition>
    bool waitUntil(int limitMs, Condition &&condition)
    {
        for (int waited = 0;; waited += PostingLimits::pollMs) {
            if (condition())
                return true;
            if (waited >= limitMs)
                return false;
            pause(PostingLimits::pollMs);
        }
    }

    // A key the user holds would turn Ctrl+V into Ctrl+Shift+V or Enter into Shift+Enter.
    void waitForModifiersReleased()
    {
        if (!waitUntil(PostingLimits::modifierWaitMs, [&] { return !m_platform.modifierKeysHeld(); }))
            throw AppError(modifiersHeldMessage);
    }

    // The window that shows the new page: the started process's own; else (the launch handed the
    // URL to a browser that already ran) a browser window that appeared since, the browser window
    // that is active, or the browser window on top.
    WindowId pageWindow(const LaunchResult &launch, const QList<WindowId> &before, const QStringList &names)
    {
        const QList<WindowId> windows = m_automation.browserWindows(names);
        if (launch.window != 0 && windows.contains(launch.window))
            return launch.window;
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            if (!before.contains(*it))
                return *it;
        }
        if (const WindowId active = m_platform.activeWindow(); windows.contains(active))
            return active;
        return windows.isEmpty() ? 0 : windows.last();
    }

    // Raises the page's window and waits until a window of the browser has the keyboard focus.
    WindowId bringForward(WindowId window, const QStringList &names, const QString &noWindowReason)
    {
        if (window == 0)
            throw AppError(noWindowReason.isEmpty() ? noWindowMessage : noWindowReason);
        waitForModifiersReleased();
        m_platform.activateWindow(window);
        WindowId active = 0;
        const bool browserActive = waitUntil(PostingLimits::focusWaitMs, [&] {
            active = m_platform.activeWindow();
            return active != 0 && m_automation.runsOneOf(active, names);
        });
        qCDebug(logPosting) << "activated" << window << "; active now" << active
                            << (browserActive ? "(the browser)" : "");
        if (!browserActive)
            throw AppError(notActiveMessage);
        return active;
    }

    BrowserAutomation &m_automation;
    Platform &m_platform;
    QList<SyntheticKey> m_held;
};

BrowserAutomation::BrowserAutomation(Platform &platform) : m_platform(platform) {}

QStringList BrowserAutomation::browserFileNames(const QString &executable) const
{
    QStringList names;
    if (executable.isEmpty())
        return names;
    names << executable;
    if (const QString resolved = m_platform.resolveExecutable(executable); !resolved.isEmpty())
        names << resolved;
    names += m_launchedExecutables.value(executable);
    return names;
}

bool BrowserAutomation::runsOneOf(WindowId window, const QStringList &names) const
{
    const qint64 pid = m_platform.windowProcessId(window);
    if (pid == 0) {
        qCDebug(logPosting) << "window" << window << "has no known process";
        return false;
    }
    const std::optional<QString> reported = m_platform.processExecutablePath(pid);
    if (!reported) {
        qCDebug(logPosting) << "window" << window << "pid" << pid << "runs a file that cannot be read";
        return false;
    }
    // The system marks a file that was replaced or removed while the process ran.
    static const QString replacedMark = QStringLiteral(" (deleted)");
    QString path = *reported;
    if (path.endsWith(replacedMark) && !names.contains(path))
        path.chop(replacedMark.size());
    // Exact comparison: another letter case, slash or quoting is another program.
    const bool matches = names.contains(path);
    qCDebug(logPosting) << "window" << window << "pid" << pid << "runs" << *reported << (matches ? "==" : "!=")
                        << names;
    return matches;
}

QList<WindowId> BrowserAutomation::browserWindows(const QStringList &names) const
{
    QList<WindowId> windows;
    for (const WindowId window : m_platform.topLevelWindows()) {
        if (runsOneOf(window, names))
            windows << window;
    }
    return windows;
}

LaunchResult BrowserAutomation::launch(const QString &executable, const QString &argument)
{
    // Both reach the browser's command line, where a leading "-" would turn them into options.
    if (executable.startsWith(u'-') || argument.startsWith(u'-'))
        throw AppError(QStringLiteral("ブラウザのパスまたは URL が \"-\" で始まっているため起動しません: %1 %2")
                           .arg(executable, argument));
    LaunchResult result = m_platform.launchBrowser(executable, argument);
    if (!result.started)
        throw AppError(result.error.isEmpty() ? QStringLiteral("ブラウザ \"%1\" を起動できません").arg(executable)
                                              : result.error);
    if (QStringList &known = m_launchedExecutables[executable];
        !result.executable.isEmpty() && !known.contains(result.executable))
        known << result.executable;
    return result;
}

void BrowserAutomation::postComment(const QString &executable, const QString &comment, const QString &url)
{
    Posting(*this).run(executable, comment, url);
}

int BrowserAutomation::closeWindows(const QString &executable)
{
    m_chromeExePath = executable;
    m_shutdownNames = browserFileNames(m_chromeExePath);
    m_closeRequests = 0;
    for (const WindowId window : m_platform.topLevelWindows()) {
        if (!EnumWindowsProc(window))
            break;
    }
    return m_closeRequests;
}

bool BrowserAutomation::EnumWindowsProc(WindowId window)
{
    if (m_platform.windowTitleLength(window) == 0)
        return true;
    if (runsOneOf(window, m_shutdownNames)) {
        m_platform.postCloseRequest(window);
        ++m_closeRequests;
    }
    return true;
}
