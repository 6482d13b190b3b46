#include "RunningCopy.h"

#include "AppIdentity.h"
#include "Logging.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>

namespace RunningCopy {

namespace {

const QString objectPath = QStringLiteral("/RunningCopy");
const QString interfaceName = QStringLiteral("org.fanroomposter.RunningCopy");
constexpr int answerTimeoutMs = 3000;

} // namespace

QString busName(const QString &schedulePath)
{
    const QByteArray fullPath = QFileInfo(schedulePath).absoluteFilePath().toUtf8();
    // A bus name's elements may not start with a digit.
    const QByteArray digest = QCryptographicHash::hash(fullPath, QCryptographicHash::Sha256).toHex().left(32);
    return AppIdentity::desktopId() + QStringLiteral(".s") + QLatin1String(digest);
}

bool bringForward(const QString &schedulePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(busName(schedulePath), objectPath, interfaceName, QStringLiteral("Activate"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, answerTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCInfo(logDBus) << "the running copy did not answer:" << reply.errorName() << reply.errorMessage();
        return false;
    }
    return true;
}

Answerer::Answerer(const QString &schedulePath, std::function<void()> bringForward, QObject *parent)
    : QObject(parent), m_bringForward(std::move(bringForward))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)
        || !bus.registerService(busName(schedulePath)))
        qCInfo(logDBus) << "cannot answer a second start:" << bus.lastError().message();
}

void Answerer::Activate()
{
    m_bringForward();
}

} // namespace RunningCopy
