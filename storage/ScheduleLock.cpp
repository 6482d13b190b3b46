#include "ScheduleLock.h"

#include "FileNaming.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ScheduleLock::ScheduleLock(const QString &schedulePath) : m_schedulePath(schedulePath) {}

ScheduleLock::~ScheduleLock() = default;

QString ScheduleLock::fallbackPath(const QString &schedulePath)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray fullPath = QFileInfo(schedulePath).absoluteFilePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(fullPath, QCryptographicHash::Sha256).toHex().left(32);
    return folder + u'/' + QFileInfo(FileNaming::basePath(schedulePath)).fileName() + u'-' + QLatin1String(digest)
        + QStringLiteral(".lock");
}

ScheduleLock::Result ScheduleLock::acquire()
{
    for (const QString &path :
         {FileNaming::besideSchedule(m_schedulePath, QStringLiteral(".lock")), fallbackPath(m_schedulePath)}) {
        auto lock = std::make_unique<InstanceLock>(path);
        if (lock->tryLock()) {
            m_lock = std::move(lock);
            return Result::Locked;
        }
        if (lock->heldByAnotherCopy())
            return Result::HeldByAnotherCopy;
    }
    return Result::Unavailable;
}

QString ScheduleLock::path() const
{
    return m_lock ? m_lock->path() : QString();
}
