#include "WlrootsBackend.h"

#include "AppError.h"
#include "DataControlClipboard.h"
#include "ProcessesByName.h"
#include "SwayIpc.h"
#include "VirtualKeyboard.h"
#include "WaylandConnection.h"

WlrootsBackend::WlrootsBackend(std::unique_ptr<WaylandConnection> connection)
    : m_connection(std::move(connection)), m_toplevels(*m_connection),
      m_clipboard(makeDataControlClipboard(*m_connection)),
      // Made now and kept: the first keys of a keyboard that was just added to the seat get lost.
      m_keyboard(std::make_unique<VirtualKeyboard>(*m_connection))
{}

WlrootsBackend::~WlrootsBackend() = default;

QString WlrootsBackend::desktopName() const
{
    return qEnvironmentVariableIsEmpty("SWAYSOCK") ? QStringLiteral("wlroots") : QStringLiteral("sway");
}

void WlrootsBackend::refresh()
{
    m_connection->roundtrip();
    const std::optional<QList<SwayIpc::Window>> ipcWindows = SwayIpc::windows();
    m_details.clear();
    m_activated = 0;
    for (const ForeignToplevels::Toplevel &toplevel : m_toplevels.toplevels()) {
        Details details;
        details.title = toplevel.title;
        if (ipcWindows) {
            const std::optional<SwayIpc::Window> match
                = SwayIpc::windowFor(*ipcWindows, toplevel.appId, toplevel.title, toplevel.activated);
            details.pid = match ? match->pid : 0;
            details.xwayland = match && match->xwayland;
        } else {
            details.pid = ProcessesByName::oldestOfUser(toplevel.appId);
        }
        m_details.insert(toplevel.id, details);
        if (toplevel.activated)
            m_activated = toplevel.id;
    }
}

QList<quint64> WlrootsBackend::windows()
{
    refresh();
    QList<quint64> list;
    for (auto it = m_details.cbegin(); it != m_details.cend(); ++it) {
        if (!it->xwayland)
            list << it.key();
    }
    std::sort(list.begin(), list.end()); // the order the windows appeared in
    return list;
}

int WlrootsBackend::titleLength(quint64 window)
{
    if (!m_details.contains(window))
        refresh();
    return int(m_details.value(window).title.size());
}

qint64 WlrootsBackend::processId(quint64 window)
{
    if (!m_details.contains(window))
        refresh();
    return m_details.value(window).pid;
}

quint64 WlrootsBackend::windowOfProcess(qint64 pid)
{
    for (const quint64 window : windows()) {
        if (m_details.value(window).pid == pid)
            return window;
    }
    return 0;
}

WaylandBackend::Active WlrootsBackend::active()
{
    refresh();
    Active result;
    if (m_activated == 0)
        return result;
    result.kind = m_details.value(m_activated).xwayland ? Active::XWayland : Active::Native;
    result.window = m_activated;
    return result;
}

void WlrootsBackend::activate(quint64 window)
{
    m_toplevels.activate(window);
}

void WlrootsBackend::maximise(quint64 window)
{
    m_toplevels.maximise(window);
}

void WlrootsBackend::close(quint64 window)
{
    m_toplevels.close(window);
}

bool WlrootsBackend::setClipboardText(const QString &text)
{
    if (!m_clipboard)
        throw AppError(
            QStringLiteral("この Wayland デスクトップ (%1) はほかのプログラムがクリップボードを設定する仕組み "
                           "(data control) を提供していないため、コメントを置けません。")
                .arg(desktopName()));
    return m_clipboard->setText(text);
}

bool WlrootsBackend::canSendKey(SyntheticKey)
{
    if (!m_keyboard->isAvailable())
        throw AppError(QStringLiteral("この Wayland デスクトップ (%1) は仮想キーボード (zwp_virtual_keyboard_v1) を"
                                      "提供していないため、キーを送れません。")
                           .arg(desktopName()));
    return true; // our own keymap has every key we type
}

bool WlrootsBackend::sendKey(quint64 /*window*/, SyntheticKey key, bool pressed)
{
    return canSendKey(key) && m_keyboard->send(key, pressed);
}

std::optional<bool> WlrootsBackend::modifierKeysHeld()
{
    // The compositor tells no other program about the user's keys. Our keyboard's modifiers are
    // its own, so a key held on the user's keyboard does not turn Ctrl+V into Ctrl+Shift+V.
    return std::nullopt;
}
