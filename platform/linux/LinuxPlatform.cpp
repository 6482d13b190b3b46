#include "LinuxPlatform.h"

#include "AppError.h"
#include "AppIdentity.h"
#include "BrowserLauncher.h"
#include "DesktopNotifications.h"
#include "LocaleSeparators.h"
#include "ProcessInfo.h"
#include "VersionText.h"
#include "X11Windows.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

#include <unistd.h>

namespace {

constexpr int windowWaitLimitMs = 30000;
constexpr int windowPollMs = 100;
// How often a sleep looks for requests of other programs (the browser asking for the clipboard).
constexpr int serveIntervalMs = 5;

// Input that arrived during a sleep is held back by the event queue; make the next round of
// event handling look at it again instead of waiting for some new event to come in.
void wakeEventDispatcher()
{
    if (QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
}

// Native Wayland windows get ids above those of X11 windows, which are 32-bit.
constexpr WindowId waylandTag = WindowId(1) << 32;

bool isWaylandWindow(WindowId window)
{
    return (window & waylandTag) != 0;
}

quint64 waylandId(WindowId window)
{
    return window & ~waylandTag;
}

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

LinuxPlatform::LinuxPlatform() : m_collator(QLocale::system()), m_wayland(makeWaylandBackend())
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) {
        m_dateSeparator = QStringLiteral("/");
        m_timeSeparator = QStringLiteral(":");
    } else {
        m_dateSeparator = LocaleSeparators::dateSeparatorFromFormat(locale.dateFormat(QLocale::ShortFormat));
        m_timeSeparator = LocaleSeparators::timeSeparatorFromFormat(locale.timeFormat(QLocale::ShortFormat));
    }
}

QDateTime LinuxPlatform::now() const
{
    return QDateTime::currentDateTime();
}

int LinuxPlatform::compareLocale(const QString &a, const QString &b) const
{
    return m_collator.compare(a, b);
}

QString LinuxPlatform::logonName() const
{
    return ProcessInfo::logonName();
}

QString LinuxPlatform::executablePath() const
{
    return QCoreApplication::applicationFilePath();
}

VersionInfo LinuxPlatform::versionInfo() const
{
    return builtVersionInfo();
}

void LinuxPlatform::keepAwake()
{
    m_keepAwake.request(AppIdentity::title(), QStringLiteral("予約したコメントを書き込むため"));
}

LaunchResult LinuxPlatform::launchBrowser(const QString &executable, const QString &argument)
{
    // Startup notification: the window manager gives the new window the focus it would give
    // a program the user had just started.
    QByteArray startupId;
    if (m_x11.display()) {
        startupId = QByteArrayLiteral("FanRoomPoster-") + QByteArray::number(getpid()) + '-'
            + QByteArray::number(++m_launchCount) + "_TIME" + QByteArray::number(m_x11.serverTime());
    }
    qint64 pid = 0;
    LaunchResult result = BrowserLauncher::start(executable, argument, startupId, &pid);
    if (result.started)
        waitForWindow(pid, result);
    return result;
}

void LinuxPlatform::waitForWindow(qint64 pid, LaunchResult &result)
{
    if (!m_x11.display() && !m_wayland)
        return;
    waitForWindowOf(pid, result);
    // A native Wayland window the desktop hides from us would explain why none was found.
    if (result.window == 0 && m_wayland)
        result.noWindowReason = m_wayland->windowsUnreachableReason();
}

void LinuxPlatform::waitForWindowOf(qint64 pid, LaunchResult &result)
{
    const QDeadlineTimer deadline(windowWaitLimitMs);
    while (!deadline.hasExpired() && !m_waitsInterrupted) {
        // A wrapper script execs the browser in the same process: what it runs last is the browser.
        if (const std::optional<QString> running = ProcessInfo::executablePath(pid))
            result.executable = *running;
        if (const unsigned long window = m_x11.display() ? X11Windows::windowOfProcess(m_x11, pid) : 0) {
            X11Windows::maximiseAndActivate(m_x11, window);
            result.window = window;
            return;
        }
        if (const quint64 window = m_wayland ? m_wayland->windowOfProcess(pid) : 0) {
            m_wayland->maximise(window);
            m_wayland->activate(window);
            result.window = waylandTag | window;
            return;
        }
        // A browser that is already running may take the request over and let this one end.
        if (ProcessInfo::hasEnded(pid))
            return;
        sleep(windowPollMs);
    }
}

void LinuxPlatform::sleep(int milliseconds)
{
    // Blocks like a plain sleep for clicks, keys and timers, yet keeps answering the requests of
    // other programs, above all the browser asking us for the clipboard after Ctrl+V. Everything
    // else that arrives on a socket runs here too: D-Bus replies, the session manager's end of
    // the session and a termination signal. Those two only ask the runner to stop the posting,
    // which ends this wait through setWaitsInterrupted().
    constexpr auto serveOnly = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    const QDeadlineTimer deadline(qMax(0, milliseconds));
    while (!m_waitsInterrupted) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(serveOnly);
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, serveIntervalMs)));
    }
    wakeEventDispatcher();
}

void LinuxPlatform::setWaitsInterrupted(bool interrupted)
{
    m_waitsInterrupted = interrupted;
}

void LinuxPlatform::processPendingEvents()
{
    wakeEventDispatcher();
    QCoreApplication::processEvents();
}

bool LinuxPlatform::setClipboardText(const QString &text)
{
    // Where the Wayland side cannot reach the windows (GNOME without our extension), a browser
    // under XWayland pastes from the clipboard that our X11 connection sets.
    if (m_wayland && m_wayland->windowsUnreachableReason().isEmpty())
        return m_wayland->setClipboardText(text);
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

bool LinuxPlatform::canSendKey(SyntheticKey key)
{
    if (isWaylandWindow(m_lastActive))
        return m_wayland->canSendKey(key);
    return m_keys.canSend(key);
}

bool LinuxPlatform::sendKey(SyntheticKey key, bool pressed)
{
    bool &onWayland = m_pressedOnWayland[size_t(key)];
    if (pressed)
        onWayland = isWaylandWindow(m_lastActive);
    if (onWayland)
        return sendWaylandKey(key, pressed);
    return m_keys.send(key, pressed);
}

bool LinuxPlatform::sendWaylandKey(SyntheticKey key, bool pressed)
{
    // A press only while the window the keys are meant for still has the focus; a release
    // always, so that no key stays held.
    const WindowId meantFor = m_lastActive;
    if (pressed && activeWindow() != meantFor)
        throw AppError(
            QStringLiteral("キーを送る直前に入力先がブラウザのウィンドウから移ったため、キーを送りませんでした。"));
    return m_wayland->sendKey(waylandId(meantFor), key, pressed);
}

bool LinuxPlatform::modifierKeysHeld()
{
    // Where the desktop does not tell, our own keyboard's modifiers keep the user's out of ours.
    if (isWaylandWindow(m_lastActive))
        return m_wayland->modifierKeysHeld().value_or(false);
    return m_keys.modifiersHeld();
}

WindowId LinuxPlatform::activeWindow()
{
    m_lastActive = 0;
    if (m_wayland) {
        const WaylandBackend::Active active = m_wayland->active();
        if (active.kind == WaylandBackend::Active::None)
            return 0; // nothing has the focus, as while the session is locked
        if (active.kind == WaylandBackend::Active::Native) {
            m_lastActive = waylandTag | active.window;
            return m_lastActive;
        }
    }
    m_lastActive = WindowId(X11Windows::focusedClient(m_x11));
    return m_lastActive;
}

void LinuxPlatform::activateWindow(WindowId window)
{
    if (isWaylandWindow(window)) {
        if (m_wayland)
            m_wayland->activate(waylandId(window));
        return;
    }
    X11Windows::activate(m_x11, static_cast<unsigned long>(window));
}

QString LinuxPlatform::resolveExecutable(const QString &path)
{
    return BrowserLauncher::resolve(path);
}

QList<WindowId> LinuxPlatform::topLevelWindows()
{
    QList<WindowId> windows;
    for (const unsigned long window : X11Windows::clientWindows(m_x11))
        windows << WindowId(window);
    if (m_wayland) {
        for (const quint64 window : m_wayland->windows())
            windows << (waylandTag | window);
    }
    return windows;
}

int LinuxPlatform::windowTitleLength(WindowId window)
{
    if (isWaylandWindow(window))
        return m_wayland ? m_wayland->titleLength(waylandId(window)) : 0;
    return X11Windows::titleLength(m_x11, static_cast<unsigned long>(window));
}

qint64 LinuxPlatform::windowProcessId(WindowId window)
{
    if (isWaylandWindow(window))
        return m_wayland ? m_wayland->processId(waylandId(window)) : 0;
    return X11Windows::processId(m_x11, static_cast<unsigned long>(window));
}

std::optional<QString> LinuxPlatform::processExecutablePath(qint64 pid)
{
    return ProcessInfo::executablePath(pid);
}

void LinuxPlatform::postCloseRequest(WindowId window)
{
    if (isWaylandWindow(window)) {
        if (m_wayland)
            m_wayland->close(waylandId(window));
        return;
    }
    X11Windows::requestClose(m_x11, static_cast<unsigned long>(window));
}

bool LinuxPlatform::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void LinuxPlatform::showBalloon(const QString &text)
{
    DesktopNotifications::show(text);
}

void LinuxPlatform::showError(QWidget *parent, const QString &caption, const QString &text)
{
    showMessage(parent, QMessageBox::Critical, caption, text);
}

void LinuxPlatform::showInformation(QWidget *parent, const QString &caption, const QString &text)
{
    showMessage(parent, QMessageBox::Information, caption, text);
}

int LinuxPlatform::execDialog(QDialog &dialog)
{
    return dialog.exec();
}
