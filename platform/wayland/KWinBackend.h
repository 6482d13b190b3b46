#pragma once

#include "WaylandBackend.h"

#include <QHash>
#include <QJsonArray>

class DataControlClipboard;
class FakeInputKeyboard;
class KWinScripting;
class WaylandConnection;

// KDE Plasma: KWin's scripts for the window list, the processes, the active window, activation
// and polite close; data control for the clipboard; KWin's fake input for the keys.
class KWinBackend : public WaylandBackend {
public:
    explicit KWinBackend(std::unique_ptr<WaylandConnection> connection);
    ~KWinBackend() override;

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
        QString kwinId;
        QString title;
        qint64 pid = 0;
        bool active = false;
        bool x11 = false;
    };
    // Runs the action in KWin and takes in the windows its script reports.
    void run(const QString &action, quint64 window = 0);
    quint64 ourId(const QString &kwinId);
    // The session keymap's code for the key; throws when KWin withholds its fake input or the
    // layout has no such key.
    uint32_t requireCode(SyntheticKey key);

    std::unique_ptr<WaylandConnection> m_connection;
    std::unique_ptr<KWinScripting> m_scripting;
    std::unique_ptr<DataControlClipboard> m_clipboard;
    std::unique_ptr<FakeInputKeyboard> m_keyboard;
    QHash<QString, quint64> m_ids; // KWin's window ids (UUIDs) to ours
    QList<quint64> m_order;
    QHash<quint64, Details> m_details;
    bool m_answered = false;
};
