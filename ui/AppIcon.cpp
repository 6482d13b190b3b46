#include "AppIcon.h"

#include <QDir>

QIcon appIcon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList(QDir::Files))
        icon.addFile(icons.filePath(file));
    return icon;
}
