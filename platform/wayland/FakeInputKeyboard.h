#pragma once

#include "Platform.h"

#include <QByteArray>

#include <optional>

struct org_kde_kwin_fake_input;
struct wl_keyboard;
struct xkb_context;
struct xkb_keymap;
class WaylandConnection;

// Keys through KWin's fake input, which KWin offers only to a program whose installed desktop
// entry asks for it. It takes key codes that KWin reads through the session's own keymap, so
// each key is looked up in that keymap (sent to us by the seat's keyboard): the code that types
// "v" on the user's layout, not the one that does on a US keyboard.
class FakeInputKeyboard {
public:
    explicit FakeInputKeyboard(WaylandConnection &connection);
    ~FakeInputKeyboard();
    FakeInputKeyboard(const FakeInputKeyboard &) = delete;
    FakeInputKeyboard &operator=(const FakeInputKeyboard &) = delete;

    // Whether KWin granted us its fake input (with keys, version 4 or later).
    bool isGranted() const { return m_input != nullptr; }
    // The session keymap's code for the key; nothing when no key of its first layout types it.
    std::optional<uint32_t> codeOf(SyntheticKey key);
    // False when the key cannot be sent.
    bool send(uint32_t code, bool pressed);

private:
    static void onKeymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size);

    WaylandConnection &m_connection;
    org_kde_kwin_fake_input *m_input = nullptr;
    wl_keyboard *m_keyboard = nullptr;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
};
