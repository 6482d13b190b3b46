#include "GnomeBackend.h"

#include "AppError.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(logGnomeKeys, "fanroomposter.wayland.gnome.keys", QtInfoMsg)

namespace {

// X keysyms: the extension types by keysym, so the keyboard layout's key codes do not matter.
uint32_t keysymOf(SyntheticKey key)
{
    switch (key) {
    case SyntheticKey::Control:
        return 0xffe3; // Control_L
    case SyntheticKey::V:
        return 0x0076; // v
    case SyntheticKey::Return:
        return 0xff0d; // Return
    }
    return 0;
}

// The file the process runs, as the system names it; empty when it cannot be read.
QString executableOf(qint64 pid)
{
    if (pid <= 0)
        return QString();
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return QString();
    target.truncate(length);
    return QString::fromLocal8Bit(target);
}

// The bus's answers when nothing serves our object: the extension is off, missing or too old.
bool meansGone(const QString &error)
{
    return error == QStringLiteral("NotOurProgram") || error.startsWith(QStringLiteral("org.freedesktop.DBus.Error."));
}

} // namespace

GnomeBackend::GnomeBackend() = default;

QString GnomeBackend::desktopName() const
{
    return QStringLiteral("GNOME");
}

bool GnomeBackend::available()
{
    if (!m_available) {
        m_unavailableReason = m_shell.unavailableReason();
        m_available = m_unavailableReason.isEmpty();
    }
    return m_available;
}

void GnomeBackend::noteFailure(const GnomeShellWindows::Failure &failure)
{
    if (meansGone(failure.name))
        m_available = false;
}

void GnomeBackend::requireAvailable()
{
    if (!available())
        throw AppError(m_unavailableReason);
}

QString GnomeBackend::windowsUnreachableReason()
{
    return available() ? QString() : m_unavailableReason;
}

quint64 GnomeBackend::ourId(quint64 shellId)
{
    auto it = m_ids.find(shellId);
    if (it == m_ids.end()) {
        it = m_ids.insert(shellId, quint64(m_ids.size()) + 1);
        m_shellIds.insert(*it, shellId);
    }
    return *it;
}

void GnomeBackend::refresh()
{
    m_order.clear();
    m_details.clear();
    if (!available())
        return;
    GnomeShellWindows::Failure failure;
    const std::optional<QList<GnomeShellWindows::Window>> windows = m_shell.windows(&failure);
    if (!windows) {
        noteFailure(failure);
        return;
    }
    for (const GnomeShellWindows::Window &window : *windows) {
        const quint64 id = ourId(window.id);
        m_order << id;
        m_details.insert(id, window);
    }
}

QList<quint64> GnomeBackend::windows()
{
    refresh();
    QList<quint64> list;
    for (const quint64 window : std::as_const(m_order)) {
        if (!m_details.value(window).x11)
            list << window;
    }
    return list;
}

int GnomeBackend::titleLength(quint64 window)
{
    if (!m_details.contains(window))
        refresh();
    return int(m_details.value(window).title.size());
}

qint64 GnomeBackend::processId(quint64 window)
{
    if (!m_details.contains(window))
        refresh();
    return m_details.value(window).pid;
}

quint64 GnomeBackend::windowOfProcess(qint64 pid)
{
    for (const quint64 window : windows()) {
        if (m_details.value(window).pid == pid)
            return window;
    }
    return 0;
}

WaylandBackend::Active GnomeBackend::active()
{
    // Without the extension only XWayland's windows can be seen: the X11 side decides.
    if (!available())
        return {Active::XWayland, 0};
    GnomeShellWindows::Failure failure;
    const std::optional<GnomeShellWindows::Active> active = m_shell.active(&failure);
    if (!active) {
        noteFailure(failure);
        requireAvailable();
        throw AppError(
            QStringLiteral("GNOME Shell の拡張機能 FanRoomPoster が、入力先のウィンドウを答えませんでした (%1)。")
                .arg(failure.text));
    }
    if (active->id == 0)
        return {}; // the session is locked, or the shell itself has the keyboard
    if (active->x11)
        return {Active::XWayland, 0};
    return {Active::Native, ourId(active->id)};
}

void GnomeBackend::activate(quint64 window)
{
    if (available() && m_shellIds.contains(window))
        m_shell.activate(m_shellIds.value(window));
}

void GnomeBackend::maximise(quint64 window)
{
    if (available() && m_shellIds.contains(window))
        m_shell.maximise(m_shellIds.value(window));
}

void GnomeBackend::close(quint64 window)
{
    if (available() && m_shellIds.contains(window))
        m_shell.close(m_shellIds.value(window));
}

bool GnomeBackend::setClipboardText(const QString &text)
{
    requireAvailable();
    GnomeShellWindows::Failure failure;
    const bool confirmed = m_shell.setClipboardText(text, &failure);
    if (!confirmed)
        noteFailure(failure);
    return confirmed;
}

bool GnomeBackend::canSendKey(SyntheticKey key)
{
    requireAvailable();
    if (key != SyntheticKey::V)
        return true; // Ctrl and Enter are on every layout
    // Mutter types a keysym only through a key of the active layout: on one without a "v" the
    // paste would silently not happen, and Enter would send whatever the box holds.
    const QString layout = m_shell.keyboardLayout();
    if (layout.isEmpty())
        return true; // not known: the keys go out as before
    const std::optional<bool> hasV = GnomeShellWindows::layoutHasKeysym(layout, 0x76);
    const bool typesV = hasV.value_or(true);
    qCDebug(logGnomeKeys) << "active layout" << layout << "types v:" << (typesV ? "yes" : "no");
    return typesV;
}

bool GnomeBackend::sendKey(quint64 window, SyntheticKey key, bool pressed)
{
    GnomeShellWindows::Failure failure;
    if (!pressed) {
        // A release must never throw: it also runs while a failed posting lets go of its keys.
        const bool released = m_shell.sendKey(0, QString(), keysymOf(key), false, &failure);
        if (!released)
            noteFailure(failure);
        return released;
    }
    requireAvailable();
    // The extension types only while this window, of a process that runs this file, has the
    // keyboard focus: it checks at the moment of the key.
    const QString browserFile = executableOf(processId(window));
    if (!m_shell.sendKey(m_shellIds.value(window), browserFile, keysymOf(key), true, &failure)) {
        noteFailure(failure);
        throw AppError(GnomeShellWindows::keyRefusedMessage(failure));
    }
    return true;
}

std::optional<bool> GnomeBackend::modifierKeysHeld()
{
    if (!available())
        return std::nullopt;
    return m_shell.modifiersHeld();
}
