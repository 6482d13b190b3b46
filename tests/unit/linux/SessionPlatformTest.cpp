// On a Wayland session the program runs itself as an X11 client where it can, unless the user chose.
#include "SessionPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionPlatform, choosesX11OnAWaylandSessionWithAnXDisplayElseWaylandUnlessTheUserChose)
{
    const struct {
        SessionPlatform::Environment environment;
        QByteArray expected;
    } cases[] = {
        {{"", "wayland", "wayland-0", ":0"}, "xcb"},
        {{"", "", "wayland-0", ":0"}, "xcb"}, // no session type told, a Wayland display is there
        {{"", "wayland", "", ":1"}, "xcb"},
        {{"wayland", "wayland", "wayland-0", ":0"}, ""}, // the user's choice stands
        {{"offscreen", "wayland", "wayland-0", ":0"}, ""},
        {{"", "wayland", "wayland-0", ""}, "wayland"}, // no XWayland: native Wayland
        {{"", "", "", ""}, ""}, // no display at all: Qt says so
        {{"", "x11", "", ":0"}, ""}, // an X11 session needs nothing
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SessionPlatform::chooseQtPlatform(c.environment), c.expected)
            << c.environment.qtPlatform.constData() << "|" << c.environment.sessionType.constData() << "|"
            << c.environment.waylandDisplay.constData() << "|" << c.environment.display.constData();
    }
}

} // namespace
