#pragma once

#include <QList>
#include <QString>

#include <optional>

#include <windows.h>

// The desktop's top-level windows and the processes behind them.
namespace DesktopWindows {

// Every top-level window, bottom of the stacking order first (the window on top comes last).
QList<HWND> all();
int titleLength(HWND window);
DWORD processId(HWND window); // 0 when unknown
// The full path of the process's executable; nothing when it cannot be asked (a process of a
// more privileged user) or has ended.
std::optional<QString> executablePath(DWORD processId);
// The process's first visible, titled top-level window; nullptr while it shows none.
HWND mainWindowOf(DWORD processId);

// Brings the window to the foreground within the rules Windows sets for this: a process may
// take the foreground when it received the last input event, so an empty mouse input (nothing
// moves, no button, no key) comes first; where that is not enough, the input of the foreground
// window's thread is attached for the call. Windows may still refuse (a menu is open, the
// foreground is locked): the caller checks the foreground window afterwards.
void bringToForeground(HWND window);

} // namespace DesktopWindows
