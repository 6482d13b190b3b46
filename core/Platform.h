#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

// Identifies one top-level window of the desktop (an X11 window id on Linux).
using WindowId = quint64;

enum class SyntheticKey { Control, V, Return };

struct VersionInfo {
    QString productName;
    QString fileVersion;
    QString copyright;
};

struct LaunchResult {
    bool started = false;
    QString error; // why the launch failed, for the user
    WindowId window = 0; // the started process's window, 0 when it showed none (or handed over and ended)
    // The executable the started process turned out to run (a wrapper script execs the real
    // browser); empty when unknown.
    QString executable;
    // Why the browser's windows may be out of reach when none was found (what the desktop needs
    // enabled), for the user; empty when nothing is known.
    QString noWindowReason;
};

// Everything the program asks of the operating system and the desktop goes through this
// interface, so the windows can be driven by a fake clock and a recording fake in tests.
class Platform {
public:
    virtual ~Platform() = default;

    // Clock and regional settings
    virtual QDateTime now() const = 0;
    virtual QString dateSeparator() const = 0; // may be empty
    virtual QString timeSeparator() const = 0; // may be empty
    // Locale-aware ordering used when the schedule list re-sorts: <0, 0, >0.
    virtual int compareLocale(const QString &a, const QString &b) const = 0;

    // Process and user
    virtual QString logonName() const = 0; // empty when it cannot be found
    virtual QString executablePath() const = 0;
    virtual VersionInfo versionInfo() const = 0;
    // Keep the machine and the display awake for the life of the process.
    virtual void keepAwake() = 0;

    // Browser automation
    // Starts the executable with exactly one argument, shown maximised and focused, and waits
    // (bounded) until it shows a window or ends.
    virtual LaunchResult launchBrowser(const QString &executable, const QString &argument) = 0;
    // Waits like a plain sleep of the GUI thread (no clicks, keys or timers run), answering only
    // other programs' requests (the browser asking for the clipboard); returns early once
    // waits are interrupted.
    virtual void sleep(int milliseconds) = 0;
    // While set, the sleep or bounded wait under way and every later one end at once: the program
    // must end while a posting runs. Set from within a sleep (a termination signal arrives there).
    virtual void setWaitsInterrupted(bool interrupted) = 0;
    // Lets queued window messages (clicks included) run.
    virtual void processPendingEvents() = 0;
    virtual bool setClipboardText(const QString &text) = 0;
    // Whether the key can be pressed now so that the focused browser takes it for that key,
    // on the keyboard layout active now (no synthetic input, or no such key on the layout).
    virtual bool canSendKey(SyntheticKey key) = 0;
    // Presses or releases the key, whatever keyboard layout is active; false when it cannot be
    // sent (no synthetic input on this desktop).
    virtual bool sendKey(SyntheticKey key, bool pressed) = 0;
    // Whether the user holds a modifier key (Shift, Control, Alt, Super, AltGr) right now.
    virtual bool modifierKeysHeld() = 0;
    // The top-level window that has the keyboard focus; 0 when none or unknown.
    virtual WindowId activeWindow() = 0;
    // Asks for the window to be raised and given the keyboard focus.
    virtual void activateWindow(WindowId window) = 0;
    // The file that starting the path runs: a bare name looked up on PATH, symbolic links
    // resolved. Empty when there is no such file.
    virtual QString resolveExecutable(const QString &path) = 0;

    // Top-level windows, for closing the browser politely
    virtual QList<WindowId> topLevelWindows() = 0;
    virtual int windowTitleLength(WindowId window) = 0;
    virtual qint64 windowProcessId(WindowId window) = 0; // 0 when unknown
    // Full path of the process's executable as the system reports it (with " (deleted)" after it
    // when the file was replaced since), or nothing when it cannot be read.
    virtual std::optional<QString> processExecutablePath(qint64 pid) = 0;
    virtual void postCloseRequest(WindowId window) = 0;

    // Opens the file in the desktop's viewer for its kind (a text viewer for the post log); false
    // when nothing could open it.
    virtual bool openFile(const QString &path) = 0;

    // Notices and modal dialogs
    virtual void showBalloon(const QString &text) = 0;
    virtual void showError(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void showInformation(QWidget *parent, const QString &caption, const QString &text) = 0;
    // Runs a modal dialog and returns its result (QDialog::Accepted or Rejected).
    virtual int execDialog(QDialog &dialog) = 0;
};
