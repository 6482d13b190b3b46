#pragma once

#include "Platform.h"

class X11Connection;

namespace SyntheticKeys {

// Presses or releases the key through XTest, as if typed on the keyboard; the key codes come
// from the live keyboard map. Does nothing without an X display or XTest.
void send(X11Connection &x11, SyntheticKey key, bool pressed);

} // namespace SyntheticKeys
