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
    virtual void sleep(int milliseconds) = 0;
    // Lets queued window messages (clicks included) run.
    virtual void processPendingEvents() = 0;
    virtual bool setClipboardText(const QString &text) = 0;
    virtual void sendKey(SyntheticKey key, bool pressed) = 0;

    // Top-level windows, for closing the browser politely
    virtual QList<WindowId> topLevelWindows() = 0;
    virtual int windowTitleLength(WindowId window) = 0;
    virtual qint64 windowProcessId(WindowId window) = 0; // 0 when unknown
    // Full path of the process's executable, or nothing when it cannot be read.
    virtual std::optional<QString> processExecutablePath(qint64 pid) = 0;
    virtual void postCloseRequest(WindowId window) = 0;

    // Notices and modal dialogs
    virtual void showBalloon(const QString &text) = 0;
    virtual void showError(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void showInformation(QWidget *parent, const QString &caption, const QString &text) = 0;
    // Runs a modal dialog and returns its result (QDialog::Accepted or Rejected).
    virtual int execDialog(QDialog &dialog) = 0;
};
