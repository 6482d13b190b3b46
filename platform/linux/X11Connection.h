#pragma once

#include <QByteArray>
#include <QHash>

// Xlib's own name for its display type.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct _XDisplay;

// Our own connection to the X server, opened on first use and kept for the life of the
// platform. Without an X display every user of it quietly does nothing.
class X11Connection {
public:
    X11Connection() = default;
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    // Whether an X display can be opened at all (DISPLAY set and the server answering).
    static bool canConnect();

    _XDisplay *display(); // nullptr when there is no X display
    unsigned long rootWindow();
    unsigned long atom(const char *name);
    // The server's clock, for startup notification and activation requests.
    unsigned long serverTime();

private:
    _XDisplay *m_display = nullptr;
    bool m_triedOpen = false;
    unsigned long m_timeWindow = 0;
    QHash<QByteArray, unsigned long> m_atoms;
};
