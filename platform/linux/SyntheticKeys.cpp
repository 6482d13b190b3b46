#include "SyntheticKeys.h"

#include "X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

namespace {

// The key of V on a US keyboard: evdev's KEY_V (47) plus the 8 that X adds to every code.
// Browsers that cannot find a Latin letter on a key fall back to this position.
constexpr KeyCode usPositionOfV = 55;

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

// Whether the keysym is a letter or sign of a script other than Latin, which a browser does not
// read as a shortcut letter: the legacy blocks from Kana to Hangul (Cyrillic, Greek, Arabic,
// Hebrew, Thai, ...), and Unicode keysyms from Cyrillic on, save the Latin blocks up there.
// Unicode keysyms whose low 16 bits fall below 0x400 are left out too: some browsers look those
// bits up in tables of Latin keysyms.
bool isOfAnotherScript(KeySym sym)
{
    if (sym >= 0x400 && sym <= 0xeff)
        return true;
    constexpr KeySym unicodeBase = 0x1000000;
    if (sym < unicodeBase + 0x400 || sym > unicodeBase + 0x10ffff)
        return false;
    const unsigned long codePoint = sym - unicodeBase;
    if ((codePoint & 0xffff) < 0x400)
        return false;
    constexpr struct {
        unsigned long first;
        unsigned long last;
    } latinBlocks[] = {
        {0x1e00, 0x1eff}, // Latin Extended Additional
        {0x2c60, 0x2c7f}, // Latin Extended-C
        {0xa720, 0xa7ff}, // Latin Extended-D
        {0xab30, 0xab6f}, // Latin Extended-E
        {0xfb00, 0xfb06}, // Latin ligatures
        {0xff21, 0xff5a}, // full-width Latin letters
    };
    for (const auto &block : latinBlocks) {
        if (codePoint >= block.first && codePoint <= block.last)
            return false;
    }
    return true;
}

struct KeymapDeleter {
    void operator()(XkbDescPtr keymap) const { XkbFreeKeyboard(keymap, XkbAllComponentsMask, True); }
};
using Keymap = std::unique_ptr<XkbDescRec, KeymapDeleter>;

// The keyboard as it is now, with the active group: fetched each time rather than taken from
// Xlib's copy, which only follows a layout switch once this connection has read its events.
struct Layout {
    Keymap keymap;
    int group = 0;

    // What the key types on the active group without modifiers (groups that the key lacks
    // wrap round as the server wraps them); NoSymbol for none.
    KeySym keySymAt(KeyCode code) const
    {
        unsigned int modsUsed = 0;
        KeySym sym = NoSymbol;
        if (!XkbTranslateKeyCode(keymap.get(), code, XkbBuildCoreState(0, group), &modsUsed, &sym))
            return NoSymbol;
        return sym;
    }
    KeyCode keyCodeOf(KeySym wanted) const
    {
        for (int code = keymap->min_key_code; code <= keymap->max_key_code; ++code) {
            if (keySymAt(KeyCode(code)) == wanted)
                return KeyCode(code);
        }
        return 0;
    }
};

std::optional<Layout> currentLayout(Display *d)
{
    XkbStateRec state{};
    if (XkbGetState(d, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    Keymap keymap(XkbGetMap(d, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
    if (!keymap)
        return std::nullopt;
    return Layout{std::move(keymap), state.group};
}

} // namespace

unsigned char SyntheticKeys::keyCodeFor(SyntheticKey key)
{
    Display *d = m_x11.display();
    if (!d)
        return 0;
    const std::optional<Layout> layout = currentLayout(d);
    if (!layout)
        return 0;
    if (const KeyCode code = layout->keyCodeOf(keySymOf(key)))
        return code;
    // Never a spare code given the keysym for the moment: the browser would not see a V in it.
    if (key == SyntheticKey::V && isOfAnotherScript(layout->keySymAt(usPositionOfV)))
        return usPositionOfV;
    return 0;
}

bool SyntheticKeys::canSend(SyntheticKey key)
{
    return hasXTest() && keyCodeFor(key) != 0;
}

bool SyntheticKeys::send(SyntheticKey key, bool pressed)
{
    Display *d = m_x11.display();
    if (!d || !hasXTest())
        return false;
    if (!pressed) {
        const auto it = m_pressed.find(key);
        if (it == m_pressed.end())
            return false;
        const KeyCode code = it->second;
        m_pressed.erase(it);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XFlush(d);
        return true;
    }
    const KeyCode code = keyCodeFor(key);
    if (code == 0)
        return false;
    m_pressed[key] = code;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XFlush(d);
    return true;
}

bool SyntheticKeys::modifiersHeld()
{
    Display *d = m_x11.display();
    if (!d)
        return false;
    XkbStateRec state{};
    if (XkbGetState(d, XkbUseCoreKbd, &state) != Success)
        return false;
    // Mod2 is Num Lock and Lock is Caps Lock on every common layout: locks, not held keys.
    constexpr unsigned held = ShiftMask | ControlMask | Mod1Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    return ((state.base_mods | state.latched_mods) & held) != 0;
}

bool SyntheticKeys::hasXTest()
{
    Display *d = m_x11.display();
    if (!d)
        return false;
    if (!m_xtest) {
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        m_xtest = XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor) != False;
    }
    return *m_xtest;
}
