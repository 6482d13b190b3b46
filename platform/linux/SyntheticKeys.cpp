#include "SyntheticKeys.h"

#include "X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <map>
#include <optional>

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

std::optional<XkbStateRec> keyboardState(Display *d)
{
    XkbStateRec state{};
    if (XkbGetState(d, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return state;
}

int activeGroup(Display *d)
{
    const std::optional<XkbStateRec> state = keyboardState(d);
    return state ? state->group : 0;
}

// A key code with no keysym at all, free to carry a keysym for a moment.
KeyCode spareKeyCode(Display *d)
{
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(d, &minCode, &maxCode);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(d, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    if (!map)
        return 0;
    KeyCode spare = 0;
    // From the top: the high codes are the ones no keyboard has.
    for (int code = maxCode; code >= minCode && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode && empty; ++i)
            empty = map[(code - minCode) * perCode + i] == NoSymbol;
        if (empty)
            spare = KeyCode(code);
    }
    XFree(map);
    return spare;
}

void setKeySym(Display *d, KeyCode code, KeySym sym)
{
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(d, code, 2, syms, 1);
    XSync(d, False);
}

// The key code each pressed key went down on, so it comes up on the same one (the user may
// switch layouts in between), and whether that code was borrowed and must be given back.
struct PressedKey {
    KeyCode code = 0;
    bool borrowed = false;
};
std::map<SyntheticKey, PressedKey> &pressedKeys()
{
    static std::map<SyntheticKey, PressedKey> keys;
    return keys;
}

} // namespace

unsigned char keyCodeOnActiveLayout(X11Connection &x11, unsigned long keySym)
{
    Display *d = x11.display();
    if (!d)
        return 0;
    const int group = activeGroup(d);
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(d, &minCode, &maxCode);
    for (int code = minCode; code <= maxCode; ++code) {
        if (XkbKeycodeToKeysym(d, KeyCode(code), group, 0) == KeySym(keySym))
            return KeyCode(code);
    }
    return 0;
}

bool send(X11Connection &x11, SyntheticKey key, bool pressed)
{
    Display *d = x11.display();
    if (!d || !hasXTest(d))
        return false;
    auto &pressedNow = pressedKeys();
    if (!pressed) {
        const auto it = pressedNow.find(key);
        if (it == pressedNow.end())
            return false;
        const PressedKey down = it->second;
        pressedNow.erase(it);
        XTestFakeKeyEvent(d, down.code, False, CurrentTime);
        XSync(d, False);
        if (down.borrowed)
            setKeySym(d, down.code, NoSymbol);
        return true;
    }
    // Looked up each time: the user may switch keyboard layouts while the program runs.
    PressedKey down{keyCodeOnActiveLayout(x11, keySymOf(key)), false};
    if (down.code == 0) {
        down = {spareKeyCode(d), true};
        if (down.code == 0)
            return false;
        setKeySym(d, down.code, keySymOf(key));
    }
    pressedNow[key] = down;
    XTestFakeKeyEvent(d, down.code, True, CurrentTime);
    XFlush(d);
    return true;
}

bool modifiersHeld(X11Connection &x11)
{
    Display *d = x11.display();
    if (!d)
        return false;
    const std::optional<XkbStateRec> state = keyboardState(d);
    if (!state)
        return false;
    // Mod2 is Num Lock and Lock is Caps Lock on every common layout: locks, not held keys.
    constexpr unsigned held = ShiftMask | ControlMask | Mod1Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    return ((state->base_mods | state->latched_mods) & held) != 0;
}

} // namespace SyntheticKeys
