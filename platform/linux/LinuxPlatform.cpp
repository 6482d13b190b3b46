#include "LinuxPlatform.h"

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

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

LinuxPlatform::LinuxPlatform() : m_collator(QLocale::system())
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
    if (!m_x11.display())
        return;
    const QDeadlineTimer deadline(windowWaitLimitMs);
    while (!deadline.hasExpired() && !m_waitsInterrupted) {
        // A wrapper script execs the browser in the same process: what it runs last is the browser.
        if (const std::optional<QString> running = ProcessInfo::executablePath(pid))
            result.executable = *running;
        if (const unsigned long window = X11Windows::windowOfProcess(m_x11, pid)) {
            X11Windows::maximiseAndActivate(m_x11, window);
            result.window = window;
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
    return m_keys.canSend(key);
}

bool LinuxPlatform::sendKey(SyntheticKey key, bool pressed)
{
    return m_keys.send(key, pressed);
}

bool LinuxPlatform::modifierKeysHeld()
{
    return m_keys.modifiersHeld();
}

WindowId LinuxPlatform::activeWindow()
{
    return WindowId(X11Windows::focusedClient(m_x11));
}

void LinuxPlatform::activateWindow(WindowId window)
{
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
    return windows;
}

int LinuxPlatform::windowTitleLength(WindowId window)
{
    return X11Windows::titleLength(m_x11, static_cast<unsigned long>(window));
}

qint64 LinuxPlatform::windowProcessId(WindowId window)
{
    return X11Windows::processId(m_x11, static_cast<unsigned long>(window));
}

std::optional<QString> LinuxPlatform::processExecutablePath(qint64 pid)
{
    return ProcessInfo::executablePath(pid);
}

void LinuxPlatform::postCloseRequest(WindowId window)
{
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
