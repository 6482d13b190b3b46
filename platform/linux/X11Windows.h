#pragma once

#include <QList>

class X11Connection;

// The top-level client windows of the X11 desktop and the polite requests we make of them.
// Window ids are X11 window ids; 0 means none.
namespace X11Windows {

// Every top-level client window: the window carrying WM_STATE below each child of the root
// (window managers reparent clients into frames), and, where no window manager runs, the
// mapped ordinary children of the root.
QList<unsigned long> clientWindows(X11Connection &x11);

// Length of the title in UTF-16 code units; 0 when the window has none.
int titleLength(X11Connection &x11, unsigned long window);

// The process that owns the window; 0 when unknown.
qint64 processId(X11Connection &x11, unsigned long window);

// WM_DELETE_WINDOW, sent only to a window that says it understands it.
void requestClose(X11Connection &x11, unsigned long window);

// A top-level window of the process, or 0 while it has none.
unsigned long windowOfProcess(X11Connection &x11, qint64 pid);

// Asks the window manager to maximise and focus the window.
void maximiseAndActivate(X11Connection &x11, unsigned long window);

// Asks the window manager to raise and focus the window (or does so itself where none runs).
void activate(X11Connection &x11, unsigned long window);

// The client window that holds the keyboard focus (the one whose process receives typed keys);
// 0 when the focus is on no client window.
unsigned long focusedClient(X11Connection &x11);

} // namespace X11Windows
