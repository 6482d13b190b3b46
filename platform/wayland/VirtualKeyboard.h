#pragma once

#include "Platform.h"

struct zwp_virtual_keyboard_v1;
class WaylandConnection;

// A keyboard of our own on the seat, with our own keymap (US layout), so Ctrl+V and Enter mean
// the same whatever layout the user's keyboard has. Its modifier state is its own: keys the
// user holds on another keyboard do not mix with ours.
class VirtualKeyboard {
public:
    explicit VirtualKeyboard(WaylandConnection &connection);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard &) = delete;
    VirtualKeyboard &operator=(const VirtualKeyboard &) = delete;

    bool isAvailable() const { return m_keyboard != nullptr; }
    // False when the key cannot be sent.
    bool send(SyntheticKey key, bool pressed);

private:
    bool uploadKeymap();

    WaylandConnection &m_connection;
    zwp_virtual_keyboard_v1 *m_keyboard = nullptr;
    uint32_t m_controlMask = 0;
    uint32_t m_depressed = 0;
};
