#include "SyntheticKeys.h"

#include "X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace SyntheticKeys {

namespace {

KeySym keySymOf(SyntheticKey key)
{
    switch (key) {
    case SyntheticKey::Control:
        return XK_Control_L;
    case SyntheticKey::V:
        return XK_v;
    case SyntheticKey::Return:
        return XK_Return;
    }
    return NoSymbol;
}

bool hasXTest(Display *d)
{
    static Display *checkedFor = nullptr;
    static bool present = false;
    if (checkedFor != d) {
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        present = XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor);
        checkedFor = d;
    }
    return present;
}

} // namespace

void send(X11Connection &x11, SyntheticKey key, bool pressed)
{
    Display *d = x11.display();
    if (!d || !hasXTest(d))
        return;
    // Looked up each time: the user may switch keyboard layouts while the program runs.
    const KeyCode code = XKeysymToKeycode(d, keySymOf(key));
    if (code == 0)
        return;
    XTestFakeKeyEvent(d, code, pressed ? True : False, CurrentTime);
    XFlush(d);
}

} // namespace SyntheticKeys
