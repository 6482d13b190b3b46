#include "WindowsPlatform.h"

#include "BrowserStart.h"
#include "DesktopWindows.h"
#include "KeyboardInput.h"
#include "LocaleSeparators.h"
#include "VersionResource.h"
#include "WideText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QUrl>

#include <windows.h>

namespace {

HWND handleOf(WindowId window)
{
    return reinterpret_cast<HWND>(quintptr(window));
}

WindowId idOf(HWND window)
{
    return WindowId(reinterpret_cast<quintptr>(window));
}

void showMessage(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

constexpr int balloonMs = 10000;

} // namespace

WindowsPlatform::WindowsPlatform()
{
    // QLocale::system() reads the user's regional settings on Windows.
    const QLocale locale = QLocale::system();
    m_dateSeparator = LocaleSeparators::dateSeparatorFromFormat(locale.dateFormat(QLocale::ShortFormat));
    m_timeSeparator = LocaleSeparators::timeSeparatorFromFormat(locale.timeFormat(QLocale::ShortFormat));
}

void WindowsPlatform::setTrayIcon(QSystemTrayIcon *tray)
{
    m_tray = tray;
}

QDateTime WindowsPlatform::now() const
{
    return QDateTime::currentDateTime();
}

int WindowsPlatform::compareLocale(const QString &a, const QString &b) const
{
    // The user's locale, as the list view of Windows sorts.
    return lstrcmpW(WideText::of(a), WideText::of(b));
}

QString WindowsPlatform::logonName() const
{
    wchar_t buffer[256];
    DWORD size = 256;
    if (!GetUserNameW(buffer, &size))
        return QString();
    return WideText::from(buffer);
}

QString WindowsPlatform::executablePath() const
{
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    return WideText::from(buffer.data(), length);
}

VersionInfo WindowsPlatform::versionInfo() const
{
    return VersionResource::read(executablePath());
}

void WindowsPlatform::keepAwake()
{
    // One request for both: each call replaces what the thread asked for before.
    SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
}

LaunchResult WindowsPlatform::launchBrowser(const QString &executable, const QString &argument)
{
    return BrowserStart::start(executable, argument);
}

void WindowsPlatform::sleep(int milliseconds)
{
    // Blocks like Sleep (no clicks, keys or timers run), yet answers the messages other
    // programs send and wait for (the end of the session, a program emptying the clipboard
    // this one owns), so none of them hangs on this one.
    const QDeadlineTimer deadline(qMax(0, milliseconds));
    while (!m_waitsInterrupted) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(left), QS_SENDMESSAGE, 0);
    }
}

void WindowsPlatform::setWaitsInterrupted(bool interrupted)
{
    m_waitsInterrupted = interrupted;
}

void WindowsPlatform::processPendingEvents()
{
    QCoreApplication::processEvents();
}

bool WindowsPlatform::setClipboardText(const QString &text)
{
    return m_clipboard.setText(text);
}

bool WindowsPlatform::sendKey(SyntheticKey key, bool pressed)
{
    // A release always goes out, so no key is left held down. A press goes out only while the
    // browser is in front, checked right before it.
    if (pressed) {
        const DWORD foreground = DesktopWindows::processId(GetForegroundWindow());
        if (foreground == 0 || qint64(foreground) != m_keyTargetProcess)
            return false;
    }
    return KeyboardInput::send(key, pressed);
}

// Virtual-key codes mean the same key on every keyboard layout: each of the three can be typed.
bool WindowsPlatform::canSendKey(SyntheticKey key)
{
    return KeyboardInput::virtualKey(key) != 0;
}

bool WindowsPlatform::modifierKeysHeld()
{
    return KeyboardInput::modifiersHeld();
}

WindowId WindowsPlatform::activeWindow()
{
    return idOf(GetForegroundWindow());
}

void WindowsPlatform::activateWindow(WindowId window)
{
    const HWND handle = handleOf(window);
    m_keyTargetProcess = DesktopWindows::processId(handle);
    DesktopWindows::bringToForeground(handle);
}

QString WindowsPlatform::resolveExecutable(const QString &path)
{
    return BrowserStart::resolve(path);
}

QList<WindowId> WindowsPlatform::topLevelWindows()
{
    QList<WindowId> windows;
    for (const HWND window : DesktopWindows::all())
        windows << idOf(window);
    return windows;
}

int WindowsPlatform::windowTitleLength(WindowId window)
{
    return DesktopWindows::titleLength(handleOf(window));
}

qint64 WindowsPlatform::windowProcessId(WindowId window)
{
    return DesktopWindows::processId(handleOf(window));
}

std::optional<QString> WindowsPlatform::processExecutablePath(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    return DesktopWindows::executablePath(DWORD(pid));
}

void WindowsPlatform::postCloseRequest(WindowId window)
{
    PostMessageW(handleOf(window), WM_CLOSE, 0, 0);
}

bool WindowsPlatform::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void WindowsPlatform::showBalloon(const QString &text)
{
    if (m_tray && m_tray->isVisible())
        m_tray->showMessage(QString(), text, QSystemTrayIcon::Information, balloonMs);
}

void WindowsPlatform::showError(QWidget *parent, const QString &caption, const QString &text)
{
    showMessage(parent, QMessageBox::Critical, caption, text);
}

void WindowsPlatform::showInformation(QWidget *parent, const QString &caption, const QString &text)
{
    showMessage(parent, QMessageBox::Information, caption, text);
}

int WindowsPlatform::execDialog(QDialog &dialog)
{
    return dialog.exec();
}
