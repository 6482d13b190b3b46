#include "KeyboardInput.h"

#include <windows.h>

namespace KeyboardInput {

unsigned short virtualKey(SyntheticKey key)
{
    switch (key) {
    case SyntheticKey::Control:
        return VK_CONTROL;
    case SyntheticKey::V:
        return 'V';
    case SyntheticKey::Return:
        return VK_RETURN;
    }
    return 0;
}

bool send(SyntheticKey key, bool pressed)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey(key);
    input.ki.wScan = WORD(MapVirtualKeyW(input.ki.wVk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = pressed ? 0 : KEYEVENTF_KEYUP;
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

bool modifiersHeld()
{
    for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN}) {
        if (GetAsyncKeyState(key) & 0x8000)
            return true;
    }
    return false;
}

} // namespace KeyboardInput
