#pragma once

#include "Platform.h"

#include <map>
#include <optional>

class X11Connection;

// Keys typed through XTest, as if on the keyboard, into the window that has the focus; the
// X11 key state of one connection (owned next to it, living no longer than it).
//
// A browser takes Ctrl+letter shortcuts by the key code, not by the keysym the key carries: a
// key that types "v" on the active layout group is V; a key that types no Latin letter there
// counts as the letter printed on it on a US keyboard, whatever the other groups put on it; a
// key code the layout does not know (a spare code given a keysym for the moment) is no letter
// at all. So V is the key that types "v" on the active group (us, de, fr, jp, dvorak), else
// the key at the US position of V when it types a letter of another script there (ru, el, he,
// ...); else there is no key that the browser would take as V, and none is sent.
class SyntheticKeys {
public:
    explicit SyntheticKeys(X11Connection &x11) : m_x11(x11) {}
    SyntheticKeys(const SyntheticKeys &) = delete;
    SyntheticKeys &operator=(const SyntheticKeys &) = delete;

    // The key code that types the key on the keyboard layout active now; 0 when there is none
    // (or no X display). Looked up each time: the user may switch layouts while we run.
    unsigned char keyCodeFor(SyntheticKey key);
    // Whether the key can be pressed now: XTest is there and the layout has a key for it.
    bool canSend(SyntheticKey key);
    // Presses or releases the key; a release goes to the key code of its press. False, with
    // nothing sent, when the key cannot be pressed (or was not pressed, for a release).
    bool send(SyntheticKey key, bool pressed);
    // Whether a modifier key (Shift, Control, Alt, Super, AltGr) is held down right now.
    bool modifiersHeld();

private:
    bool hasXTest();

    X11Connection &m_x11;
    std::optional<bool> m_xtest; // asked once: the connection's server does not change
    // The key code each pressed key went down on, so it comes up on the same one.
    std::map<SyntheticKey, unsigned char> m_pressed;
};
