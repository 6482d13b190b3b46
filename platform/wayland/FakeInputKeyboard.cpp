#include "FakeInputKeyboard.h"

#include "WaylandConnection.h"

#include "fake-input-client.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr uint32_t firstVersionWithKeys = 4;
// Key codes of the keymap are evdev codes plus 8.
constexpr uint32_t evdevOffset = 8;

xkb_keysym_t keysymOf(SyntheticKey key)
{
    switch (key) {
    case SyntheticKey::Control:
        return XKB_KEY_Control_L;
    case SyntheticKey::V:
        return XKB_KEY_v;
    case SyntheticKey::Return:
        return XKB_KEY_Return;
    }
    return XKB_KEY_NoSymbol;
}

void ignoreEnter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void ignoreLeave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
void ignoreKey(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {}
void ignoreModifiers(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void ignoreRepeat(void *, wl_keyboard *, int32_t, int32_t) {}

} // namespace

FakeInputKeyboard::FakeInputKeyboard(WaylandConnection &connection) : m_connection(connection)
{
    uint32_t version = 0;
    m_input = static_cast<org_kde_kwin_fake_input *>(
        connection.bind(&org_kde_kwin_fake_input_interface, firstVersionWithKeys, &version));
    if (m_input && version < firstVersionWithKeys) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_input));
        m_input = nullptr;
    }
    if (m_input)
        org_kde_kwin_fake_input_authenticate(m_input, "FanRoomPoster", "予約したコメントを書き込むため");
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (connection.seat()) {
        m_keyboard = wl_seat_get_keyboard(connection.seat());
        static const wl_keyboard_listener listener
            = {&FakeInputKeyboard::onKeymap, ignoreEnter, ignoreLeave, ignoreKey, ignoreModifiers, ignoreRepeat};
        wl_keyboard_add_listener(m_keyboard, &listener, this);
    }
    connection.roundtrip();
}

FakeInputKeyboard::~FakeInputKeyboard()
{
    if (m_keyboard)
        wl_keyboard_destroy(m_keyboard);
    if (m_input)
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_input));
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_context)
        xkb_context_unref(m_context);
}

void FakeInputKeyboard::onKeymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
{
    auto *self = static_cast<FakeInputKeyboard *>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && self->m_context && size > 0) {
        void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            xkb_keymap *keymap = xkb_keymap_new_from_buffer(self->m_context, static_cast<const char *>(text),
                                                            strnlen(static_cast<const char *>(text), size),
                                                            XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
            if (keymap) {
                if (self->m_keymap)
                    xkb_keymap_unref(self->m_keymap);
                self->m_keymap = keymap;
            }
        }
    }
    close(fd);
}

std::optional<uint32_t> FakeInputKeyboard::codeOf(SyntheticKey key)
{
    m_connection.dispatchPending(); // a layout change sends a new keymap
    if (!m_keymap)
        return std::nullopt;
    const xkb_keysym_t wanted = keysymOf(key);
    const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap); code <= last; ++code) {
        const xkb_keysym_t *symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, 0, &symbols);
        for (int i = 0; i < count; ++i) {
            if (symbols[i] == wanted && code >= evdevOffset)
                return code - evdevOffset;
        }
    }
    return std::nullopt;
}

bool FakeInputKeyboard::send(uint32_t code, bool pressed)
{
    if (!m_input)
        return false;
    org_kde_kwin_fake_input_keyboard_key(m_input, code,
                                         pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    return m_connection.roundtrip();
}
