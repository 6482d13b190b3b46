#include "DesktopNotifications.h"

#include "AppIdentity.h"
#include "Logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

namespace DesktopNotifications {

void show(const QString &text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(logDBus) << "no session bus: notification not shown:" << text;
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    constexpr uint replacesNone = 0;
    constexpr int shownForMs = 10000;
    // The desktop-entry hint lets the desktop group the notices under the program's menu entry.
    const QVariantMap hints = {{QStringLiteral("desktop-entry"), AppIdentity::desktopId()}};
    notify << AppIdentity::productName() << replacesNone << AppIdentity::desktopId() << AppIdentity::productName()
           << text << QStringList() << hints << shownForMs;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher] {
        if (watcher->isError())
            qCInfo(logDBus) << "notification refused:" << watcher->error().name() << watcher->error().message();
        watcher->deleteLater();
    });
}

} // namespace DesktopNotifications
