#include "X11Windows.h"

#include "X11Connection.h"

#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <optional>

namespace X11Windows {

namespace {

struct Property {
    Atom type = None;
    int format = 0;
    QByteArray bytes; // format 8
    QList<unsigned long> longs; // format 32 (Xlib hands these out as longs)
};

std::optional<Property> readProperty(Display *d, Window window, Atom name, Atom type = AnyPropertyType)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // 4 MiB of 32-bit units is far beyond any title or window list.
    if (XGetWindowProperty(d, window, name, 0, 1 << 20, False, type, &actualType, &format, &count, &remaining, &data)
        != Success)
        return std::nullopt;
    if (actualType == None) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    Property property;
    property.type = actualType;
    property.format = format;
    if (data) {
        if (format == 8) {
            property.bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(count));
        } else if (format == 32) {
            const auto *values = reinterpret_cast<const unsigned long *>(data);
            property.longs = QList<unsigned long>(values, values + count);
        }
        XFree(data);
    }
    return property;
}

bool hasWmState(X11Connection &x11, Window window)
{
    return readProperty(x11.display(), window, x11.atom("WM_STATE")).has_value();
}

QList<Window> childrenOf(Display *d, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    QList<Window> result;
    if (!XQueryTree(d, window, &root, &parent, &children, &count))
        return result;
    if (children) {
        result = QList<Window>(children, children + count);
        XFree(children);
    }
    return result;
}

// The client inside a frame: the first descendant carrying WM_STATE, breadth first.
Window clientBelow(X11Connection &x11, Window frame)
{
    QList<Window> level = childrenOf(x11.display(), frame);
    while (!level.isEmpty()) {
        QList<Window> next;
        for (const Window window : level) {
            if (hasWmState(x11, window))
                return window;
            next += childrenOf(x11.display(), window);
        }
        level = next;
    }
    return 0;
}

bool isMappedOrdinaryWindow(Display *d, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes))
        return false;
    return attributes.map_state == IsViewable && !attributes.override_redirect;
}

void sendToRoot(X11Connection &x11, Window window, Atom type, long l0, long l1, long l2, long l3)
{
    Display *d = x11.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The client a child of the root stands for: itself when managed, the managed window inside it
// when it is a frame, itself when it is a mapped window no window manager took; otherwise none.
Window clientOfTopLevel(X11Connection &x11, Window child)
{
    if (hasWmState(x11, child))
        return child;
    if (const Window client = clientBelow(x11, child))
        return client;
    return isMappedOrdinaryWindow(x11.display(), child) ? child : 0;
}

bool windowManagerRuns(X11Connection &x11)
{
    const std::optional<Property> check
        = readProperty(x11.display(), x11.rootWindow(), x11.atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW);
    return check && !check->longs.isEmpty() && check->longs.first() != 0;
}

} // namespace

QList<unsigned long> clientWindows(X11Connection &x11)
{
    QList<unsigned long> result;
    Display *d = x11.display();
    if (!d)
        return result;
    for (const Window child : childrenOf(d, x11.rootWindow())) {
        if (const Window client = clientOfTopLevel(x11, child))
            result << client;
    }
    return result;
}

int titleLength(X11Connection &x11, unsigned long window)
{
    Display *d = x11.display();
    if (!d || !window)
        return 0;
    if (const auto name = readProperty(d, window, x11.atom("_NET_WM_NAME"), x11.atom("UTF8_STRING"));
        name && !name->bytes.isEmpty())
        return int(QString::fromUtf8(name->bytes).size());

    const std::optional<Property> legacy = readProperty(d, window, XA_WM_NAME);
    if (!legacy || legacy->bytes.isEmpty())
        return 0;
    if (legacy->type == XA_STRING)
        return int(QString::fromLatin1(legacy->bytes).size());
    if (legacy->type == x11.atom("UTF8_STRING"))
        return int(QString::fromUtf8(legacy->bytes).size());
    // Compound text: let Xlib convert it.
    XTextProperty text{};
    text.value = reinterpret_cast<unsigned char *>(const_cast<char *>(legacy->bytes.constData()));
    text.encoding = legacy->type;
    text.format = 8;
    text.nitems = static_cast<unsigned long>(legacy->bytes.size());
    char **list = nullptr;
    int count = 0;
    int length = int(legacy->bytes.size());
    if (Xutf8TextPropertyToTextList(d, &text, &list, &count) >= Success && list) {
        QString joined;
        for (int i = 0; i < count; ++i)
            joined += QString::fromUtf8(list[i]);
        length = int(joined.size());
        XFreeStringList(list);
    }
    return length;
}

qint64 processId(X11Connection &x11, unsigned long window)
{
    Display *d = x11.display();
    if (!d || !window)
        return 0;
    if (const auto pid = readProperty(d, window, x11.atom("_NET_WM_PID"), XA_CARDINAL);
        pid && !pid->longs.isEmpty() && pid->longs.first() != 0)
        return qint64(pid->longs.first());

    // Not every program sets _NET_WM_PID; the server knows which client made the window.
    int eventBase = 0;
    int errorBase = 0;
    if (!XResQueryExtension(d, &eventBase, &errorBase))
        return 0;
    XResClientIdSpec clientId{};
    clientId.client = window;
    clientId.mask = XRES_CLIENT_ID_PID_MASK;
    long count = 0;
    XResClientIdValue *values = nullptr;
    if (XResQueryClientIds(d, 1, &clientId, &count, &values) != Success)
        return 0;
    qint64 result = 0;
    for (long i = 0; i < count && result == 0; ++i) {
        const pid_t pid = XResGetClientPid(&values[i]);
        if (pid > 0)
            result = pid;
    }
    XResClientIdsDestroy(count, values);
    return result;
}

void requestClose(X11Connection &x11, unsigned long window)
{
    Display *d = x11.display();
    if (!d || !window)
        return;
    const Atom deleteWindow = x11.atom("WM_DELETE_WINDOW");
    Atom *protocols = nullptr;
    int count = 0;
    bool understood = false;
    if (XGetWMProtocols(d, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            understood = understood || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    // A window that does not take part in the protocol is left alone: closing it any other
    // way would destroy it or its program without asking.
    if (!understood)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x11.atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
}

unsigned long windowOfProcess(X11Connection &x11, qint64 pid)
{
    Display *d = x11.display();
    if (!d || pid <= 0)
        return 0;
    QList<unsigned long> candidates;
    if (const auto list = readProperty(d, x11.rootWindow(), x11.atom("_NET_CLIENT_LIST"), XA_WINDOW))
        candidates = list->longs;
    candidates += clientWindows(x11);
    for (const unsigned long window : candidates) {
        if (processId(x11, window) == pid)
            return window;
    }
    return 0;
}

void maximiseAndActivate(X11Connection &x11, unsigned long window)
{
    Display *d = x11.display();
    if (!d || !window)
        return;
    if (windowManagerRuns(x11)) {
        constexpr long addState = 1;
        constexpr long fromApplication = 1;
        sendToRoot(x11, window, x11.atom("_NET_WM_STATE"), addState, long(x11.atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                   long(x11.atom("_NET_WM_STATE_MAXIMIZED_HORZ")), fromApplication);
    } else {
        // Nobody manages the screen: size it ourselves.
        const Screen *screen = DefaultScreenOfDisplay(d);
        XMoveResizeWindow(d, window, 0, 0, unsigned(WidthOfScreen(screen)), unsigned(HeightOfScreen(screen)));
    }
    activate(x11, window);
}

void activate(X11Connection &x11, unsigned long window)
{
    Display *d = x11.display();
    if (!d || !window)
        return;
    if (windowManagerRuns(x11)) {
        constexpr long fromPager = 2; // a request on the user's behalf, not focus stealing
        sendToRoot(x11, window, x11.atom("_NET_ACTIVE_WINDOW"), fromPager, long(x11.serverTime()), 0, 0);
    } else {
        // Nobody manages the screen: the keys only reach the window if we focus it ourselves.
        XRaiseWindow(d, window);
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
    }
    XFlush(d);
}

unsigned long focusedClient(X11Connection &x11)
{
    Display *d = x11.display();
    if (!d)
        return 0;
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(d, &focus, &revertTo);
    if (focus == None || focus == PointerRoot)
        return 0;
    // Programs often focus a window inside their top-level one: walk up to the client window
    // (the one with WM_STATE), or, where no window manager runs, to the child of the root.
    const Window root = x11.rootWindow();
    Window current = focus;
    while (current != 0 && current != root) {
        if (hasWmState(x11, current))
            return current;
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, current, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return windowManagerRuns(x11) ? clientBelow(x11, current) : current;
        current = parent;
    }
    return 0;
}

} // namespace X11Windows
