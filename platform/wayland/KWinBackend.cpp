#include "KWinBackend.h"

#include "AppError.h"
#include "DataControlClipboard.h"
#include "FakeInputKeyboard.h"
#include "KWinScripting.h"
#include "WaylandConnection.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(logKWinKeys, "fanroomposter.wayland.kwin.keys", QtInfoMsg)

namespace {

QString notAnsweringMessage()
{
    return QStringLiteral("KWin のスクリプトが応答しないため、ブラウザのウィンドウを確かめられません "
                          "(KWin の D-Bus サービス org.kde.KWin の /Scripting が使えません)。");
}

} // namespace

KWinBackend::KWinBackend(std::unique_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection)), m_scripting(std::make_unique<KWinScripting>()),
      m_clipboard(makeDataControlClipboard(*m_connection)),
      m_keyboard(std::make_unique<FakeInputKeyboard>(*m_connection))
{}

KWinBackend::~KWinBackend() = default;

QString KWinBackend::desktopName() const
{
    return QStringLiteral("KWin");
}

quint64 KWinBackend::ourId(const QString &kwinId)
{
    auto it = m_ids.find(kwinId);
    if (it == m_ids.end())
        it = m_ids.insert(kwinId, quint64(m_ids.size()) + 1);
    return *it;
}

void KWinBackend::run(const QString &action, quint64 window)
{
    const std::optional<QJsonArray> windows = m_scripting->run(action, m_details.value(window).kwinId);
    m_answered = windows.has_value();
    if (!windows)
        return;
    m_order.clear();
    m_details.clear();
    for (const QJsonValue value : *windows) {
        const QJsonObject object = value.toObject();
        Details details;
        details.kwinId = object.value(QStringLiteral("id")).toString();
        details.title = object.value(QStringLiteral("title")).toString();
        details.pid = object.value(QStringLiteral("pid")).toInteger();
        details.active = object.value(QStringLiteral("active")).toBool();
        details.x11 = object.value(QStringLiteral("x11")).toBool();
        const quint64 id = ourId(details.kwinId);
        m_order << id;
        m_details.insert(id, details);
    }
}

QList<quint64> KWinBackend::windows()
{
    run(QStringLiteral("list"));
    QList<quint64> list;
    for (const quint64 window : std::as_const(m_order)) {
        if (!m_details.value(window).x11)
            list << window;
    }
    return list;
}

int KWinBackend::titleLength(quint64 window)
{
    if (!m_details.contains(window))
        run(QStringLiteral("list"));
    return int(m_details.value(window).title.size());
}

qint64 KWinBackend::processId(quint64 window)
{
    if (!m_details.contains(window))
        run(QStringLiteral("list"));
    return m_details.value(window).pid;
}

quint64 KWinBackend::windowOfProcess(qint64 pid)
{
    for (const quint64 window : windows()) {
        if (m_details.value(window).pid == pid)
            return window;
    }
    return 0;
}

namespace {

// KWin keeps its active window while the screen is locked, and its fake input would then type
// into the lock screen: ask the screen locker first.
bool screenLocked()
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
                                       QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetActive")),
        QDBus::Block, 1000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

} // namespace

WaylandBackend::Active KWinBackend::active()
{
    if (screenLocked())
        return {};
    run(QStringLiteral("list"));
    if (!m_answered)
        throw AppError(notAnsweringMessage());
    Active result;
    for (const quint64 window : std::as_const(m_order)) {
        const Details &details = m_details[window];
        if (details.active) {
            result.kind = details.x11 ? Active::XWayland : Active::Native;
            result.window = window;
        }
    }
    return result;
}

void KWinBackend::activate(quint64 window)
{
    run(QStringLiteral("activate"), window);
}

void KWinBackend::maximise(quint64 window)
{
    run(QStringLiteral("maximise"), window);
}

void KWinBackend::close(quint64 window)
{
    run(QStringLiteral("close"), window);
}

bool KWinBackend::setClipboardText(const QString &text)
{
    if (!m_clipboard)
        throw AppError(QStringLiteral("KWin がほかのプログラムにクリップボードを設定させる仕組み (data control) を"
                                      "提供していないため、コメントを置けません。"));
    return m_clipboard->setText(text);
}

uint32_t KWinBackend::requireCode(SyntheticKey key)
{
    if (!m_keyboard->isGranted())
        throw AppError(
            QStringLiteral(
                "KWin がこのプログラムにキー入力 (org_kde_kwin_fake_input) を許可していないため、キーを送れません。"
                "パッケージでインストールしたプログラム (%1) をメニューから起動してください。KWin は、"
                "インストールされたデスクトップエントリーに X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input "
                "があり、その Exec が起動したファイルと同じプログラムにだけ許可します。")
                .arg(QCoreApplication::applicationFilePath()));
    const std::optional<uint32_t> code = m_keyboard->codeOf(key);
    if (!code)
        throw AppError(QStringLiteral("いまのキーボード配列に %1 を打つキーがないため、キーを送れません。")
                           .arg(key == SyntheticKey::Control ? QStringLiteral("Ctrl")
                                    : key == SyntheticKey::V ? QStringLiteral("V")
                                                             : QStringLiteral("Enter")));
    return *code;
}

bool KWinBackend::canSendKey(SyntheticKey key)
{
    requireCode(key);
    return true;
}

bool KWinBackend::sendKey(quint64 /*window*/, SyntheticKey key, bool pressed)
{
    const uint32_t code = requireCode(key);
    qCDebug(logKWinKeys) << "key" << int(key) << "as code" << code << (pressed ? "down" : "up");
    return m_keyboard->send(code, pressed);
}

std::optional<bool> KWinBackend::modifierKeysHeld()
{
    // KWin tells a program the keys held only while it has the focus, which the browser has.
    return std::nullopt;
}
