// Stands in for the browser (and, started with --other, for another program the user works in)
// in the Windows tests: a window with a text box that keeps what reaches it.
//
//   StandInBrowser.exe ARGUMENT...      browser: records its arguments, the text typed or pasted
//                                       into its box, and that it was asked to close
//   StandInBrowser.exe --other MS       another program: takes the foreground MS milliseconds
//                                       after a stand-in browser's window has appeared
//
//   StandInBrowser.exe --click TITLE X Y  the user: clicks at X, Y in the client area of the window
//                                       whose title contains TITLE, then ends
//   StandInBrowser.exe --end-session TITLE  Windows logging off: asks and tells that window as
//                                       Windows does, then ends
// (Both end with status 1 when no such window is found.)
//
// The records are UTF-8 files beside the executable: <name>.arguments.txt (one argument per
// line), <name>.received.txt (the box's text, rewritten at every change), <name>.closed (the
// close request came), <name>.focus.txt (the other program took the foreground).
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

const wchar_t browserClass[] = L"FanRoomStandInBrowser";
const wchar_t otherClass[] = L"FanRoomStandInOther";
constexpr UINT_PTR watchTimer = 1;

std::wstring recordBase; // the executable's path without ".exe"
HWND textBox = nullptr;
bool otherMode = false;
int focusDelayMs = 5000;
DWORD browserSeenAt = 0;

void writeRecord(const wchar_t *suffix, const std::wstring &text)
{
    const std::wstring path = recordBase + suffix;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring boxText()
{
    std::wstring text(size_t(GetWindowTextLengthW(textBox)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(textBox, text.data(), int(text.size()))));
    return text;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        textBox = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                  WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0, 0, 100, 100,
                                  window, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (otherMode)
            SetTimer(window, watchTimer, 100, nullptr);
        return 0;
    case WM_SIZE:
        MoveWindow(textBox, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(textBox);
        return 0;
    case WM_COMMAND:
        if (HWND(lParam) == textBox && HIWORD(wParam) == EN_CHANGE)
            writeRecord(L".received.txt", boxText());
        return 0;
    case WM_TIMER:
        if (!browserSeenAt) {
            if (FindWindowW(browserClass, nullptr))
                browserSeenAt = GetTickCount();
        } else if (GetTickCount() - browserSeenAt >= DWORD(focusDelayMs)) {
            KillTimer(window, watchTimer);
            SetForegroundWindow(window);
            SetFocus(textBox);
            writeRecord(L".focus.txt", GetForegroundWindow() == window ? L"foreground" : L"refused");
        }
        return 0;
    case WM_CLOSE:
        writeRecord(L".closed", L"closed");
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

struct TitleSearch {
    std::wstring part;
    HWND found;
};

BOOL CALLBACK findByTitle(HWND window, LPARAM search)
{
    auto *wanted = reinterpret_cast<TitleSearch *>(search);
    wchar_t title[512] = {};
    GetWindowTextW(window, title, int(std::size(title)));
    if (!IsWindowVisible(window) || std::wstring(title).find(wanted->part) == std::wstring::npos)
        return TRUE;
    wanted->found = window;
    return FALSE;
}

HWND windowTitled(const wchar_t *part)
{
    TitleSearch search{part, nullptr};
    EnumWindows(findByTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int click(HWND window, int x, int y)
{
    SetForegroundWindow(window);
    POINT point{x, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    Sleep(200);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &inputs[0], sizeof(INPUT));
    Sleep(100);
    SendInput(1, &inputs[1], sizeof(INPUT));
    return 0;
}

int endSession(HWND window)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &answer);
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &answer);
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    recordBase.assign(path, length);
    if (recordBase.size() > 4)
        recordBase.resize(recordBase.size() - 4);

    const std::wstring mode = count >= 2 ? arguments[1] : L"";
    if ((mode == L"--click" && count >= 5) || (mode == L"--end-session" && count >= 3)) {
        HWND target = windowTitled(arguments[2]);
        const int x = mode == L"--click" ? _wtoi(arguments[3]) : 0;
        const int y = mode == L"--click" ? _wtoi(arguments[4]) : 0;
        LocalFree(arguments);
        if (!target)
            return 1;
        return mode == L"--click" ? click(target, x, y) : endSession(target);
    }
    otherMode = mode == L"--other";
    if (otherMode) {
        if (count >= 3)
            focusDelayMs = _wtoi(arguments[2]);
    } else {
        std::wstring all;
        for (int i = 1; i < count; ++i)
            all += std::wstring(arguments[i]) + L"\n";
        writeRecord(L".arguments.txt", all);
    }
    LocalFree(arguments);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    windowClass.lpszClassName = otherMode ? otherClass : browserClass;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, otherMode ? L"Other program" : L"Stand-in browser",
                                  WS_OVERLAPPEDWINDOW, otherMode ? 40 : 100, otherMode ? 40 : 100, 500, 300, nullptr,
                                  nullptr, instance, nullptr);
    ShowWindow(window, otherMode ? SW_SHOWNORMAL : show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
