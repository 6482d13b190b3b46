#include "X11Connection.h"

#include "Logging.h"

#include <fcntl.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Display *ourDisplay = nullptr;
XErrorHandler previousHandler = nullptr;

// Windows of other programs come and go while we look at them; an error about one of them
// must not end the program. Errors of other connections go to whoever handled them before.
int ignoreOwnErrors(Display *display, XErrorEvent *event)
{
    if (display == ourDisplay) {
        qCDebug(logDesktop) << "X11 error" << event->error_code << "of request" << event->request_code << "on"
                            << Qt::hex << event->resourceid << "(a window that went away, most likely)";
        return 0;
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

} // namespace

X11Connection::~X11Connection()
{
    if (!m_display)
        return;
    if (m_timeWindow)
        XDestroyWindow(m_display, m_timeWindow);
    XCloseDisplay(m_display);
    if (ourDisplay == m_display)
        ourDisplay = nullptr;
}

bool X11Connection::canConnect()
{
    Display *probe = XOpenDisplay(nullptr);
    if (!probe)
        return false;
    XCloseDisplay(probe);
    return true;
}

Display *X11Connection::display()
{
    if (m_triedOpen)
        return m_display;
    m_triedOpen = true;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return nullptr;
    // The browsers we start must not inherit our connection.
    fcntl(ConnectionNumber(m_display), F_SETFD, FD_CLOEXEC);
    ourDisplay = m_display;
    previousHandler = XSetErrorHandler(ignoreOwnErrors);
    return m_display;
}

unsigned long X11Connection::rootWindow()
{
    Display *d = display();
    return d ? DefaultRootWindow(d) : 0;
}

unsigned long X11Connection::atom(const char *name)
{
    Display *d = display();
    if (!d)
        return None;
    const QByteArray key(name);
    const auto it = m_atoms.constFind(key);
    if (it != m_atoms.constEnd())
        return *it;
    const Atom value = XInternAtom(d, name, False);
    m_atoms.insert(key, value);
    return value;
}

unsigned long X11Connection::serverTime()
{
    Display *d = display();
    if (!d)
        return CurrentTime;
    if (!m_timeWindow) {
        m_timeWindow = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(d, m_timeWindow, PropertyChangeMask);
    }
    // A zero-length append changes nothing but makes the server stamp a PropertyNotify.
    const Atom stamp = atom("_FANROOMPOSTER_TIMESTAMP");
    XChangeProperty(d, m_timeWindow, stamp, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(d, m_timeWindow, PropertyChangeMask, &event);
    return event.xproperty.time;
}
