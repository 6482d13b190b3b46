#pragma once

#include <QByteArray>
#include <QList>

// Which desktop family a Wayland session belongs to, judged from what it offers; each family
// lets another program see and drive windows through different means.
enum class WaylandDesktop {
    Unsupported, // nothing we can drive the browser's windows with (Weston, ...)
    Wlroots, // sway, Hyprland, labwc, river, Wayfire: the wlr window list and virtual keyboard
    KWin, // KDE Plasma: KWin's scripting over D-Bus and its fake input
    Gnome, // GNOME (Mutter): our GNOME Shell extension over D-Bus
};

struct SessionOffers {
    QList<QByteArray> globals; // the interfaces the compositor announces to us
    bool kwinOnBus = false; // org.kde.KWin owned on the session bus
    bool gnomeShellOnBus = false; // org.gnome.Shell owned on the session bus
};

WaylandDesktop chooseDesktop(const SessionOffers &offers);
