#include "BackendChoice.h"

WaylandDesktop chooseDesktop(const SessionOffers &offers)
{
    // KWin speaks for itself on the bus; a compositor's own D-Bus name is harder to fake by
    // accident than a protocol that several compositors share.
    if (offers.kwinOnBus)
        return WaylandDesktop::KWin;
    if (offers.gnomeShellOnBus)
        return WaylandDesktop::Gnome;
    if (offers.globals.contains("zwlr_foreign_toplevel_manager_v1"))
        return WaylandDesktop::Wlroots;
    return WaylandDesktop::Unsupported;
}
