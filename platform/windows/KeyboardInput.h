#pragma once

#include "Platform.h"

// Keys typed through SendInput by virtual-key code, which means the same key on every keyboard
// layout (Ctrl+V pastes on a Dvorak or a Japanese keyboard alike).
namespace KeyboardInput {

unsigned short virtualKey(SyntheticKey key);
// False when the system did not take the input (another desktop, a blocked input queue).
bool send(SyntheticKey key, bool pressed);
// Whether Shift, Control, Alt or a Windows key is held down right now.
bool modifiersHeld();

} // namespace KeyboardInput
