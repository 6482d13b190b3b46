#pragma once

#include "ForeignToplevels.h"
#include "WaylandBackend.h"

#include <QHash>

class DataControlClipboard;
class VirtualKeyboard;
class WaylandConnection;

// sway and the other wlroots compositors: the wlr window list for activation and polite close,
// data control for the clipboard, a virtual keyboard with our own keymap for the keys. The
// process behind each window comes from sway's IPC where it runs, else from the window's app id.
class WlrootsBackend : public WaylandBackend {
public:
    explicit WlrootsBackend(std::unique_ptr<WaylandConnection> connection);
    ~WlrootsBackend() override;

    QString desktopName() const override;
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
    struct Details {
        QString title;
        qint64 pid = 0;
        bool xwayland = false;
    };
    // Brings the window list and the process of each window up to date.
    void refresh();

    std::unique_ptr<WaylandConnection> m_connection;
    ForeignToplevels m_toplevels;
    std::unique_ptr<DataControlClipboard> m_clipboard;
    std::unique_ptr<VirtualKeyboard> m_keyboard;
    QHash<quint64, Details> m_details;
    quint64 m_activated = 0;
};
