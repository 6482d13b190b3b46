#include "DesktopWindows.h"

#include "WideText.h"

#include <algorithm>

namespace DesktopWindows {

namespace {

BOOL CALLBACK collect(HWND window, LPARAM list)
{
    reinterpret_cast<QList<HWND> *>(list)->append(window);
    return TRUE;
}

struct MainWindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK findMainWindow(HWND window, LPARAM search)
{
    auto *wanted = reinterpret_cast<MainWindowSearch *>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != wanted->processId || !IsWindowVisible(window) || GetWindowTextLengthW(window) == 0)
        return TRUE;
    wanted->found = window;
    return FALSE;
}

} // namespace

QList<HWND> all()
{
    QList<HWND> windows;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
    std::reverse(windows.begin(), windows.end()); // EnumWindows starts at the top
    return windows;
}

int titleLength(HWND window)
{
    return GetWindowTextLengthW(window);
}

DWORD processId(HWND window)
{
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    return id;
}

std::optional<QString> executablePath(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return std::nullopt;
    // Paths may be longer than MAX_PATH; the largest a path can be is 32767 characters.
    std::wstring buffer(32768, L'\0');
    DWORD size = DWORD(buffer.size());
    const bool read = QueryFullProcessImageNameW(process, 0, buffer.data(), &size);
    CloseHandle(process);
    if (!read)
        return std::nullopt;
    return WideText::from(buffer.data(), size);
}

HWND mainWindowOf(DWORD processId)
{
    MainWindowSearch search{processId, nullptr};
    EnumWindows(findMainWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void bringToForeground(HWND window)
{
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    if (GetForegroundWindow() == window)
        return;
    INPUT nothing{};
    nothing.type = INPUT_MOUSE;
    SendInput(1, &nothing, sizeof(INPUT));
    if (SetForegroundWindow(window) && GetForegroundWindow() == window)
        return;
    const DWORD ownThread = GetCurrentThreadId();
    const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    if (foregroundThread == 0 || foregroundThread == ownThread)
        return;
    if (AttachThreadInput(ownThread, foregroundThread, TRUE)) {
        BringWindowToTop(window);
        SetForegroundWindow(window);
        AttachThreadInput(ownThread, foregroundThread, FALSE);
    }
}

} // namespace DesktopWindows
