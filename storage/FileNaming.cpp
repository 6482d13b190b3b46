#include "FileNaming.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace FileNaming {

namespace {

bool isPathDelimiter(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'/' || c == u'\\' || c == u':';
#else
    return c == u'/';
#endif
}

QString ownFileName(const QString &base, const QString &userName, const QString &extension)
{
    return userName.isEmpty() ? base + extension : base + u'_' + userName + extension;
}

// The configuration folder that an installed program's files of this kind live in, or empty
// for a portable copy.
QString installedFolder(const QString &executablePath, const QString &userName, const QString &extension)
{
    const QString base = basePath(executablePath);
    if (QFileInfo(ownFileName(base, userName, extension)).isFile()
        || QFileInfo(QFileInfo(executablePath).path()).isWritable())
        return QString();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString(); // no home folder: beside the executable is all there is
    return config + u'/' + QFileInfo(base).fileName();
}

} // namespace

QString basePath(const QString &executablePath)
{
    for (qsizetype i = executablePath.size() - 1; i >= 0; --i) {
        const QChar c = executablePath.at(i);
        if (isPathDelimiter(c))
            break;
        if (c == u'.')
            return executablePath.left(i);
    }
    return executablePath;
}

QString fileName(const QString &executablePath, const QString &userName, const QString &extension, bool forWriting)
{
    QString base = basePath(executablePath);
    if (const QString installed = installedFolder(executablePath, userName, extension); !installed.isEmpty()) {
        base = installed + u'/' + QFileInfo(base).fileName();
        if (forWriting)
            QDir().mkpath(installed); // a failure shows when the file is written
    }
    const QString shared = base + extension;
    if (userName.isEmpty())
        return shared;

    const QString perUser = ownFileName(base, userName, extension);
    if (forWriting || QFileInfo(perUser).isFile())
        return perUser;
    return shared;
}

QString besideSchedule(const QString &schedulePath, const QString &extension)
{
    return basePath(schedulePath) + extension;
}

} // namespace FileNaming
