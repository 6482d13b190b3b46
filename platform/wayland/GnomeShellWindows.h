#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The client of our GNOME Shell extension: the session's windows, the clipboard and the keys,
// asked of the shell over the session bus (org.gnome.Shell, /org/fanroomposter/ShellWindows).
// The extension answers this program only and checks every key itself at the moment it types it.
class GnomeShellWindows {
public:
    static constexpr uint interfaceVersion = 1;

    struct Window {
        quint64 id = 0; // the shell's own id, never 0
        QString title;
        qint64 pid = 0;
        bool focused = false;
        bool x11 = false; // an XWayland window
    };
    struct Active {
        quint64 id = 0; // 0: no window has the keyboard (none, the shell's overview or dialog, locked)
        bool x11 = false;
    };
    // The outcome of a call: nothing on success, else the extension's error (its D-Bus name
    // without the common prefix, such as "NotFocused") or the bus's (a full D-Bus error name).
    struct Failure {
        QString name;
        QString text;
    };

    // Empty when the extension answers with our interface's version; else why it cannot be used,
    // for the user.
    QString unavailableReason();

    std::optional<QList<Window>> windows(Failure *failure = nullptr);
    std::optional<Active> active(Failure *failure = nullptr);
    bool activate(quint64 id);
    bool maximise(quint64 id);
    bool close(quint64 id);
    // True once the session's clipboard holds the text.
    bool setClipboardText(const QString &text, Failure *failure = nullptr);
    // Presses or releases the key with the X keysym; a press only while the window, of the
    // process running the browser's file, has the keyboard focus and the session is unlocked.
    bool sendKey(quint64 window, const QString &browserFile, uint32_t keysym, bool pressed, Failure *failure);
    std::optional<bool> modifiersHeld();
    // The active keyboard layout as XKB names it ("us", "us+dvorak"); empty when unknown.
    QString keyboardLayout();
    // Whether the first level or any level of a key on the layout types the keysym; nothing when
    // the layout cannot be read.
    static std::optional<bool> layoutHasKeysym(const QString &xkbLayout, uint32_t keysym);

    // Which extension the user must enable: it depends on GNOME Shell's version ("43.9").
    static QString extensionUuidFor(const QString &shellVersion);
    // The message for the user when the extension cannot be used: the bus's error when the
    // extension did not answer, the version it answered with otherwise.
    static QString unavailableMessage(const Failure &failure, std::optional<uint> version, const QString &shellVersion,
                                      const QString &program);
    // The message for a key the extension refused.
    static QString keyRefusedMessage(const Failure &failure);

private:
    QString shellVersion();
};
