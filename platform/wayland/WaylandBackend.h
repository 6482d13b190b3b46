#pragma once

#include "Platform.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What the platform needs of a Wayland desktop to post into a browser that runs as a native
// Wayland client and to close its windows. One implementation per desktop family. Window ids
// are the backend's own (never 0). Failures that the user can remedy are thrown as AppError
// with a message that says what is missing.
class WaylandBackend {
public:
    struct Active {
        enum Kind { None, Native, XWayland };
        Kind kind = None; // None also while the session is locked
        quint64 window = 0; // for Native
    };

    virtual ~WaylandBackend() = default;

    // The desktop's name for messages ("sway", "KWin").
    virtual QString desktopName() const = 0;
    // Why the windows of native Wayland clients cannot be reached, for the user (how to enable
    // what the desktop needs); empty when they can.
    virtual QString windowsUnreachableReason() { return QString(); }
    // The windows of native Wayland clients (XWayland windows are left to the X11 side).
    virtual QList<quint64> windows() = 0;
    virtual int titleLength(quint64 window) = 0;
    virtual qint64 processId(quint64 window) = 0; // 0 when unknown
    virtual quint64 windowOfProcess(qint64 pid) = 0; // 0 while the process shows none
    virtual Active active() = 0;
    virtual void activate(quint64 window) = 0;
    virtual void maximise(quint64 window) = 0;
    virtual void close(quint64 window) = 0;
    // True once the compositor confirmed the text as the clipboard's content.
    virtual bool setClipboardText(const QString &text) = 0;
    // Whether the key can be typed into the focused window; throws when the desktop withholds
    // what typing needs.
    virtual bool canSendKey(SyntheticKey key) = 0;
    // A press is meant for the window (ours), which has just been seen with the focus.
    virtual bool sendKey(quint64 window, SyntheticKey key, bool pressed) = 0;
    // Nothing when the desktop does not tell another program which keys the user holds.
    virtual std::optional<bool> modifierKeysHeld() = 0;
};

// The backend for the session we run in; nullptr outside Wayland or on a desktop we cannot drive.
std::unique_ptr<WaylandBackend> makeWaylandBackend();
