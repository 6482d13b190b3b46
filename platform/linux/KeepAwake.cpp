#include "KeepAwake.h"

#include "Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <functional>

namespace {

void callAsync(QObject *owner, const QDBusConnection &bus, const QDBusMessage &message,
               const std::function<void(const QDBusMessage &)> &onReply)
{
    if (!bus.isConnected()) {
        qCInfo(logDBus) << "no bus for" << message.service() << message.member();
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 2000), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, onReply, message] {
        if (watcher->isError())
            qCInfo(logDBus) << message.service() << message.member() << "failed:" << watcher->error().name()
                            << watcher->error().message();
        else
            onReply(watcher->reply());
        watcher->deleteLater();
    });
}

} // namespace

void KeepAwake::request(const QString &applicationName, const QString &reason)
{
    QDBusMessage screenSaver = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    screenSaver << applicationName << reason;
    callAsync(this, QDBusConnection::sessionBus(), screenSaver, [this](const QDBusMessage &reply) {
        if (!reply.arguments().isEmpty())
            m_screenSaverCookie = reply.arguments().first().toUInt();
    });

    QDBusMessage login = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    login << QStringLiteral("sleep:idle") << applicationName << reason << QStringLiteral("block");
    callAsync(this, QDBusConnection::systemBus(), login, [this](const QDBusMessage &reply) {
        if (!reply.arguments().isEmpty())
            m_sleepLock = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().first());
    });
}
