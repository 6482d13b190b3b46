/* The user's mouse on a headless KWin, which has none: moves the pointer to a point of the screen
 * through KWin's fake input and clicks there. KWin grants its fake input only to a program whose
 * installed desktop entry asks for it, so the test installs one for this helper.
 *   kwin_click X Y */
#include "fake-input-client.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *input;

static void on_global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, "org_kde_kwin_fake_input") == 0)
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4);
}

static void on_global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s X Y\n", argv[0]);
        return 2;
    }
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_click: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    static const struct wl_registry_listener listener = {on_global, on_global_remove};
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!input) {
        fprintf(stderr, "kwin_click: KWin does not grant its fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "kwin_click", "end-to-end test");
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(atoi(argv[1])),
                                                    wl_fixed_from_int(atoi(argv[2])));
    wl_display_roundtrip(display);
    usleep(200000);
    org_kde_kwin_fake_input_button(input, BTN_LEFT, 1);
    wl_display_roundtrip(display);
    usleep(100000);
    org_kde_kwin_fake_input_button(input, BTN_LEFT, 0);
    wl_display_roundtrip(display);
    usleep(200000);
    wl_display_disconnect(display);
    return 0;
}
