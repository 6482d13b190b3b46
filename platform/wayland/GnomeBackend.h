#pragma once

#include "GnomeShellWindows.h"
#include "WaylandBackend.h"

#include <QHash>

// GNOME (Mutter): the windows, the clipboard and the keys through our GNOME Shell extension,
// which the user enables once. Without it a browser under XWayland is still driven the X11 way;
// a native Wayland browser cannot be reached, and the posting says how to enable it.
class GnomeBackend : public WaylandBackend {
public:
    GnomeBackend();

    QString desktopName() const override;
    QString windowsUnreachableReason() override;
    QList<quint64> windows() override;
    int titleLength(quint64 window) override;
    qint64 processId(quint64 window) override;
    quint64 windowOfProcess(qint64 pid) override;
    Active active() override;
    void activate(quint64 window) override;
    void maximise(quint64 window) override;
    void close(quint64 window) override;
    bool setClipboardText(const QString &text) override;
    bool canSendKey(SyntheticKey key) override;
    bool sendKey(quint64 window, SyntheticKey key, bool pressed) override;
    std::optional<bool> modifierKeysHeld() override;

private:
    // Whether the extension answers with our version; asked again while it does not, since the
    // user may enable it while the program runs.
    bool available();
    // Notes that the extension stopped answering (disabled, the shell restarted).
    void noteFailure(const GnomeShellWindows::Failure &failure);
    void refresh();
    quint64 ourId(quint64 shellId);
    void requireAvailable();

    GnomeShellWindows m_shell;
    bool m_available = false;
    QString m_unavailableReason;
    QHash<quint64, quint64> m_ids; // the shell's window ids to ours
    QHash<quint64, quint64> m_shellIds; // ours to the shell's
    QList<quint64> m_order;
    QHash<quint64, GnomeShellWindows::Window> m_details;
};
