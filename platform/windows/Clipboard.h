#pragma once

#include <QString>

#include <windows.h>

// The system clipboard, filled with the whole text at once (CF_UNICODETEXT). Nothing is left
// for this program to render later, so the browser can paste while the GUI thread sleeps.
class Clipboard {
public:
    Clipboard();
    ~Clipboard();
    Clipboard(const Clipboard &) = delete;
    Clipboard &operator=(const Clipboard &) = delete;

    // False when another program kept the clipboard open for the whole wait, or the system refused.
    bool setText(const QString &text);
    static QString text(); // what the clipboard holds as text; empty when it holds none

private:
    // The clipboard belongs to a window; a message-only one is never shown.
    HWND m_owner = nullptr;
};
