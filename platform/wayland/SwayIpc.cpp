#include "SwayIpc.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace SwayIpc {

namespace {

constexpr uint32_t getTree = 4;
constexpr int answerLimitMs = 2000;
const QByteArray magic = QByteArrayLiteral("i3-ipc");

void collect(const QJsonObject &node, QList<Window> &windows)
{
    if (node.contains(QStringLiteral("pid"))) {
        Window window;
        window.pid = node.value(QStringLiteral("pid")).toInteger();
        window.title = node.value(QStringLiteral("name")).toString();
        window.focused = node.value(QStringLiteral("focused")).toBool();
        window.xwayland = node.value(QStringLiteral("shell")).toString() == QStringLiteral("xwayland");
        window.appId = window.xwayland
            ? node.value(QStringLiteral("window_properties")).toObject().value(QStringLiteral("class")).toString()
            : node.value(QStringLiteral("app_id")).toString();
        windows << window;
    }
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            collect(child.toObject(), windows);
    }
}

bool readExactly(int fd, char *buffer, size_t size, const QDeadlineTimer &deadline)
{
    size_t done = 0;
    while (done < size) {
        pollfd descriptor{fd, POLLIN, 0};
        if (poll(&descriptor, 1, int(qMax<qint64>(0, deadline.remainingTime()))) <= 0)
            return false;
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got <= 0 && !(got < 0 && errno == EINTR))
            return false;
        if (got > 0)
            done += size_t(got);
    }
    return true;
}

std::optional<QByteArray> ask(const QByteArray &socketPath, uint32_t type)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.isEmpty() || size_t(socketPath.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> answer;
    // The magic, then the payload's length (none) and the message type.
    QByteArray request = magic;
    request.resize(magic.size() + 8);
    qToLittleEndian<uint32_t>(0, request.data() + magic.size());
    qToLittleEndian<uint32_t>(type, request.data() + magic.size() + 4);
    const QDeadlineTimer deadline(answerLimitMs);
    char header[14];
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::write(fd, request.constData(), size_t(request.size())) == request.size()
        && readExactly(fd, header, sizeof(header), deadline) && QByteArray(header, 6) == magic) {
        const uint32_t length = qFromLittleEndian<uint32_t>(header + 6);
        QByteArray payload(qsizetype(length), '\0');
        if (readExactly(fd, payload.data(), length, deadline))
            answer = payload;
    }
    ::close(fd);
    return answer;
}

} // namespace

QList<Window> windowsOfTree(const QByteArray &tree)
{
    QList<Window> windows;
    collect(QJsonDocument::fromJson(tree).object(), windows);
    return windows;
}

std::optional<Window> windowFor(const QList<Window> &windows, const QString &appId, const QString &title,
                                bool activated)
{
    std::optional<Window> found;
    for (const Window &window : windows) {
        if (window.appId != appId || window.title != title)
            continue;
        if (!found || (window.focused == activated && found->focused != activated))
            found = window;
    }
    return found;
}

std::optional<QList<Window>> windows()
{
    const std::optional<QByteArray> tree = ask(qgetenv("SWAYSOCK"), getTree);
    if (!tree)
        return std::nullopt;
    return windowsOfTree(*tree);
}

} // namespace SwayIpc
