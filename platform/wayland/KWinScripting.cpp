#include "KWinScripting.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QThread>

#include <unistd.h>

Q_LOGGING_CATEGORY(logKWin, "fanroomposter.wayland.kwin", QtInfoMsg)

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString reportPath = QStringLiteral("/org/fanroomposter/KWinReport");
constexpr int answerLimitMs = 3000;

// KWin 5 calls the window list clientList() and the active window activeClient; KWin 6
// windowList() and activeWindow. The script speaks both.
const char scriptTemplate[] = R"JS((function () {
    var ws = workspace;
    var all = ws.windowList ? ws.windowList() : ws.clientList();
    var action = "%ACTION%", target = "%TARGET%";
    var i, w, id;
    for (i = 0; i < all.length; ++i) {
        w = all[i];
        if (String(w.internalId) !== target)
            continue;
        if (action === "activate") {
            if (ws.activeWindow !== undefined) ws.activeWindow = w; else ws.activeClient = w;
        } else if (action === "close") {
            w.closeWindow();
        } else if (action === "maximise") {
            w.setMaximize(true, true);
        }
    }
    var active = ws.activeWindow !== undefined ? ws.activeWindow : ws.activeClient;
    var activeId = active ? String(active.internalId) : "";
    var list = [];
    for (i = 0; i < all.length; ++i) {
        w = all[i];
        if (!w.normalWindow)
            continue;
        id = String(w.internalId);
        // Only an X11 (XWayland) window has an X11 window id.
        list.push({id: id, pid: w.pid, title: String(w.caption), active: id === activeId,
                   x11: w.x11Client === true || (w.windowId !== undefined && w.windowId !== 0)});
    }
    callDBus("%SERVICE%", "%PATH%", "org.fanroomposter.KWinReport", "report", "%TOKEN%", JSON.stringify(list));
})();
)JS";

QString scriptObjectPath(int id, bool kwin5Early)
{
    return kwin5Early ? QStringLiteral("/%1").arg(id) : QStringLiteral("/Scripting/Script%1").arg(id);
}

} // namespace

KWinScripting::KWinScripting()
{
    m_registered = m_scriptDir.isValid()
        && QDBusConnection::sessionBus().registerObject(reportPath, this, QDBusConnection::ExportScriptableSlots);
}

KWinScripting::~KWinScripting()
{
    if (m_registered)
        QDBusConnection::sessionBus().unregisterObject(reportPath);
}

void KWinScripting::report(const QString &token, const QString &windows)
{
    if (token != m_awaited)
        return; // the late answer of a script we gave up on
    m_answer = QJsonDocument::fromJson(windows.toUtf8()).array();
}

std::optional<QJsonArray> KWinScripting::run(const QString &action, const QString &target)
{
    if (!m_registered)
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name = QStringLiteral("fanroomposter-%1-%2").arg(getpid()).arg(++m_count);
    m_awaited = name;
    m_answer.reset();

    QString script = QString::fromUtf8(scriptTemplate);
    script.replace(QStringLiteral("%ACTION%"), action)
        .replace(QStringLiteral("%TARGET%"), target)
        .replace(QStringLiteral("%SERVICE%"), bus.baseService())
        .replace(QStringLiteral("%PATH%"), reportPath)
        .replace(QStringLiteral("%TOKEN%"), name);
    const QString path = m_scriptDir.filePath(name + QStringLiteral(".js"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        return std::nullopt;
    file.close();

    const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
    QDBusMessage load = QDBusMessage::createMethodCall(kwinService, QStringLiteral("/Scripting"), scriptingInterface,
                                                       QStringLiteral("loadScript"));
    load << path << name;
    const QDBusReply<int> id = bus.call(load, QDBus::Block, answerLimitMs);
    if (!id.isValid() || id.value() < 0) {
        qCDebug(logKWin) << "KWin did not load the script:" << id.error().message();
        QFile::remove(path);
        return std::nullopt;
    }
    for (const bool early : {false, true}) {
        const QDBusMessage started
            = bus.call(QDBusMessage::createMethodCall(kwinService, scriptObjectPath(id.value(), early),
                                                      QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")),
                       QDBus::Block, answerLimitMs);
        if (started.type() == QDBusMessage::ReplyMessage)
            break;
    }
    // The script's call to us arrives as an event of our own thread.
    const QDeadlineTimer deadline(answerLimitMs);
    while (!m_answer && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
        if (!m_answer)
            QThread::msleep(2);
    }
    QDBusMessage unload = QDBusMessage::createMethodCall(kwinService, QStringLiteral("/Scripting"), scriptingInterface,
                                                         QStringLiteral("unloadScript"));
    unload << name;
    bus.call(unload, QDBus::Block, answerLimitMs);
    QFile::remove(path);
    if (!m_answer)
        qCDebug(logKWin) << "no answer from KWin's script" << action;
    return m_answer;
}
