#include "DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace DesktopNotifications {

void show(const QString &applicationName, const QString &text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    constexpr uint replacesNone = 0;
    constexpr int shownForMs = 10000;
    notify << applicationName << replacesNone << QStringLiteral("dialog-information") << QString() << text
           << QStringList() << QVariantMap() << shownForMs;
    bus.send(notify);
}

} // namespace DesktopNotifications
