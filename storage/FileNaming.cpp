#include "FileNaming.h"

#include <QFileInfo>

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
    const QString base = basePath(executablePath);
    const QString shared = base + extension;
    if (userName.isEmpty())
        return shared;

    const QString perUser = base + u'_' + userName + extension;
    if (forWriting || QFileInfo(perUser).isFile())
        return perUser;
    return shared;
}

} // namespace FileNaming
