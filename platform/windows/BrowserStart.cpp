#include "BrowserStart.h"

#include "CommandLineQuoting.h"
#include "DesktopWindows.h"
#include "WideText.h"

#include <QDeadlineTimer>

#include <shellapi.h>

namespace BrowserStart {

namespace {

// A browser that is slow to start must not hold the program for ever.
constexpr DWORD inputIdleLimitMs = 30000;
constexpr int windowWaitLimitMs = 30000;
constexpr int windowPollMs = 100;

QString finalPath(const QString &path)
{
    HANDLE file = CreateFileW(WideText::of(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return QString();
    std::wstring buffer(32768, L'\0');
    const DWORD length
        = GetFinalPathNameByHandleW(file, buffer.data(), DWORD(buffer.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= buffer.size())
        return QString();
    QString result = WideText::from(buffer.data(), length);
    // The call answers in the long form; the rest of the system reports the usual one.
    if (result.startsWith(QLatin1String("\\\\?\\UNC\\")))
        result = QLatin1String("\\\\") + result.mid(8);
    else if (result.startsWith(QLatin1String("\\\\?\\")))
        result = result.mid(4);
    return result;
}

} // namespace

QString resolve(const QString &path)
{
    if (path.isEmpty())
        return QString();
    std::wstring buffer(32768, L'\0');
    DWORD length = 0;
    if (!path.contains(u'\\') && !path.contains(u'/') && !path.contains(u':'))
        length = SearchPathW(nullptr, WideText::of(path), L".exe", DWORD(buffer.size()), buffer.data(), nullptr);
    else
        length = GetFullPathNameW(WideText::of(path), DWORD(buffer.size()), buffer.data(), nullptr);
    if (length == 0 || length >= buffer.size())
        return QString();
    const QString full = WideText::from(buffer.data(), length);
    const DWORD attributes = GetFileAttributesW(WideText::of(full));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return QString();
    const QString canonical = finalPath(full);
    return canonical.isEmpty() ? full : canonical;
}

LaunchResult start(const QString &executable, const QString &argument)
{
    LaunchResult result;
    const QString parameters = CommandLineQuoting::quoteArgument(argument);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The shell's own error box would wait for a click in an unattended run: the reason is
    // reported by the program instead.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = nullptr;
    info.lpFile = WideText::of(executable);
    info.lpParameters = WideText::of(parameters);
    info.nShow = SW_SHOWMAXIMIZED;
    if (executable.isEmpty() || !ShellExecuteExW(&info)) {
        result.error = QStringLiteral("ブラウザ \"%1\" を起動できません: %2")
                           .arg(executable,
                                WideText::systemMessage(executable.isEmpty() ? ERROR_FILE_NOT_FOUND : GetLastError()));
        return result;
    }
    result.started = true;
    if (!info.hProcess)
        return result; // the shell handed the file to a program that already ran
    const DWORD processId = GetProcessId(info.hProcess);
    // The browser may bring its own window forward when it is ready.
    AllowSetForegroundWindow(processId);
    WaitForInputIdle(info.hProcess, inputIdleLimitMs);
    if (const std::optional<QString> path = DesktopWindows::executablePath(processId))
        result.executable = *path;
    const QDeadlineTimer deadline(windowWaitLimitMs);
    while (!deadline.hasExpired()) {
        if (HWND window = DesktopWindows::mainWindowOf(processId)) {
            result.window = WindowId(reinterpret_cast<quintptr>(window));
            break;
        }
        if (WaitForSingleObject(info.hProcess, windowPollMs) == WAIT_OBJECT_0)
            break; // ended: another copy of the browser shows the page
    }
    CloseHandle(info.hProcess);
    return result;
}

} // namespace BrowserStart
