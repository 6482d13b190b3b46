#include "ProcessInfo.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

namespace ProcessInfo {

std::optional<QString> executablePath(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink(link.constData(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        if (size_t(length) < buffer.size()) {
            // A file replaced or removed since the process started comes with " (deleted)" after it.
            return QFile::decodeName(QByteArray(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool hasEnded(qint64 pid)
{
    if (pid <= 0)
        return true;
    if (kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false; // cannot tell; the caller's time limit still holds
    const QByteArray line = stat.readAll();
    // "pid (name) S ...": the name may hold blanks and parentheses, the state follows the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
}

QString logonName()
{
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    for (;;) {
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found || !found->pw_name)
            return {};
        return QString::fromLocal8Bit(found->pw_name);
    }
}

} // namespace ProcessInfo
