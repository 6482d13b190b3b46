#include "WaylandBackend.h"

#include "BackendChoice.h"
#include "GnomeBackend.h"
#include "KWinBackend.h"
#include "WaylandConnection.h"
#include "WlrootsBackend.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(logWayland, "fanroomposter.wayland", QtInfoMsg)

std::unique_ptr<WaylandBackend> makeWaylandBackend()
{
    auto connection = std::make_unique<WaylandConnection>();
    if (!connection->isConnected())
        return nullptr;
    SessionOffers offers;
    for (const WaylandConnection::Global &global : connection->globals())
        offers.globals << global.interface;
    if (QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface()) {
        offers.kwinOnBus = bus->isServiceRegistered(QStringLiteral("org.kde.KWin"));
        offers.gnomeShellOnBus = bus->isServiceRegistered(QStringLiteral("org.gnome.Shell"));
    }

    const WaylandDesktop desktop = chooseDesktop(offers);
    static const char *const names[] = {"unsupported", "wlroots", "KWin", "GNOME"};
    qCDebug(logWayland) << "Wayland desktop:" << names[int(desktop)];
    switch (desktop) {
    case WaylandDesktop::Wlroots:
        return std::make_unique<WlrootsBackend>(std::move(connection));
    case WaylandDesktop::KWin:
        return std::make_unique<KWinBackend>(std::move(connection));
    case WaylandDesktop::Gnome:
        return std::make_unique<GnomeBackend>();
    case WaylandDesktop::Unsupported:
        break;
    }
    return nullptr;
}
