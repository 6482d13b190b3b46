#include "ProcessesByName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ProcessesByName {

namespace {

// Field 22 of /proc/PID/stat: when the process started, in clock ticks since boot.
qulonglong startTime(const QString &pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return ~0ull;
    const QByteArray stat = file.readAll();
    // The command name in parentheses may hold blanks; the fields after it do not.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toULongLong() : ~0ull;
}

// Browsers name their windows after their file ("chromium"), with a word added
// ("chromium-browser"), or after their package ("google-chrome" for the file "chrome").
bool isNamed(const QString &pid, const QString &appId)
{
    const QString program = QFileInfo(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()).fileName();
    if (!program.isEmpty() && (program == appId || appId.split(u'-').contains(program)))
        return true;
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray option = "--class=" + appId.toUtf8();
    return file.readAll().split('\0').contains(option);
}

} // namespace

qint64 oldestOfUser(const QString &appId)
{
    if (appId.isEmpty())
        return 0;
    qint64 found = 0;
    qulonglong foundStart = ~0ull;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &pid : pids) {
        if (QFileInfo(QStringLiteral("/proc/") + pid).ownerId() != getuid() || !isNamed(pid, appId))
            continue;
        if (const qulonglong start = startTime(pid); start < foundStart) {
            found = pid.toLongLong();
            foundStart = start;
        }
    }
    return found;
}

} // namespace ProcessesByName
