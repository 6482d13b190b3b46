#pragma once

#include "Platform.h"

class X11Connection;

namespace SyntheticKeys {

// Presses or releases the key through XTest, as if typed on the keyboard, whatever layout is
// active: the key code comes from the live keyboard map for the active layout group, and a
// keysym that the layout lacks (a Latin "v" on a Cyrillic-only layout) is put on a spare key
// code for the moment of the key press and taken off again at its release. False when the key
// cannot be sent (no X display, no XTest, no spare key code).
bool send(X11Connection &x11, SyntheticKey key, bool pressed);

// Whether a modifier key (Shift, Control, Alt, Super, AltGr) is held down right now.
bool modifiersHeld(X11Connection &x11);

// The key code that types the keysym on the active layout group without any modifier; 0 when
// none does.
unsigned char keyCodeOnActiveLayout(X11Connection &x11, unsigned long keySym);

} // namespace SyntheticKeys
