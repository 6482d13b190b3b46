#pragma once

#include "Platform.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

// A platform for tests: a clock that only moves when told to (sleeps advance it), fixed
// regional settings, and one ordered log of everything the program asked for, e.g.
// "launch /usr/bin/browser https://room", "sleep 20000", "clipboard hello", "key Control down".
class FakePlatform : public Platform {
public:
    FakePlatform();

    // --- test controls ---
    QStringList log;
    QDateTime clock;
    QString dateSep = QStringLiteral("/");
    QString timeSep = QStringLiteral(":");
    QString user = QStringLiteral("taro");
    QString exePath; // set by the test, usually inside a temporary folder
    VersionInfo version{QStringLiteral("Poster"), QStringLiteral("1.2.3"), QStringLiteral("(C) us")};
    LaunchResult nextLaunch{true, {}, 0, {}, {}};
    bool clipboardWorks = true;
    QString clipboard;

    struct Window {
        WindowId id;
        QString title;
        qint64 pid;
    };
    QList<Window> windows;
    QHash<qint64, QString> processExecutables; // pid -> exe path; missing = unreadable
    QHash<QString, QString> resolvedExecutables; // path -> the file it runs; missing = none
    WindowId active = 0; // the window with the keyboard focus
    bool activationWorks = true; // activateWindow() gives the window the focus
    int modifierChecksHeld = 0; // how many more checks find a modifier key held
    std::optional<SyntheticKey> unsendableKey; // canSendKey() and sendKey() fail for this key

    // A running browser with one window; the next launch opens (or shows) that window.
    void runBrowser(const QString &executable, WindowId window = 100, qint64 pid = 1000,
                    const QString &title = QStringLiteral("room - Browser"));

    // Called after each line is logged, to let a test act at that point (a termination signal
    // arriving during a sleep, say).
    std::function<void(const QString &line)> onRecord;
    bool waitsInterrupted = false;
    // Called by processPendingEvents(), to let a test act at those points.
    std::function<void()> onPendingEvents;
    // Called while a message box is open (its nested event loop), after it is logged.
    std::function<void()> onMessageBox;
    // Answers the next modal dialogs in order; without one a dialog counts as rejected.
    QList<std::function<int(QDialog &)>> dialogAnswers;
    // Names a dialog in the log ("dialog <title>"); set by window tests, which know widgets.
    std::function<QString(QDialog &)> dialogTitle;
    static constexpr int rejected = 0; // QDialog::Rejected, without linking widgets

    void advance(qint64 milliseconds) { clock = clock.addMSecs(milliseconds); }
    // Log lines that start with the prefix.
    QStringList logWith(const QString &prefix) const;

    // --- Platform ---
    QDateTime now() const override { return clock; }
    QString dateSeparator() const override { return dateSep; }
    QString timeSeparator() const override { return timeSep; }
    int compareLocale(const QString &a, const QString &b) const override;
    QString logonName() const override { return user; }
    QString executablePath() const override { return exePath; }
    VersionInfo versionInfo() const override { return version; }
    void keepAwake() override;
    LaunchResult launchBrowser(const QString &executable, const QString &argument) override;
    void sleep(int milliseconds) override;
    void setWaitsInterrupted(bool interrupted) override;
    void processPendingEvents() override;
    bool setClipboardText(const QString &text) override;
    bool canSendKey(SyntheticKey key) override { return unsendableKey != key; }
    bool sendKey(SyntheticKey key, bool pressed) override;
    bool modifierKeysHeld() override;
    WindowId activeWindow() override { return active; }
    void activateWindow(WindowId window) override;
    QString resolveExecutable(const QString &path) override { return resolvedExecutables.value(path); }
    QList<WindowId> topLevelWindows() override;
    int windowTitleLength(WindowId window) override;
    qint64 windowProcessId(WindowId window) override;
    std::optional<QString> processExecutablePath(qint64 pid) override;
    void postCloseRequest(WindowId window) override;
    bool openFile(const QString &path) override;
    void showBalloon(const QString &text) override;
    void showError(QWidget *parent, const QString &caption, const QString &text) override;
    void showInformation(QWidget *parent, const QString &caption, const QString &text) override;
    int execDialog(QDialog &dialog) override;

private:
    void record(const QString &line);
    const Window *findWindow(WindowId id) const;
};
