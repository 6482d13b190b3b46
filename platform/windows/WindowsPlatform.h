#pragma once

#include "Clipboard.h"
#include "Platform.h"

#include <QPointer>

class QSystemTrayIcon;

// The platform of a Windows desktop: the shell starts the browser, SendInput types, the window
// list and the processes behind it come from the system, notices are balloons of the tray icon.
class WindowsPlatform : public Platform {
public:
    WindowsPlatform();

    // The main window's tray icon, which shows the balloons.
    void setTrayIcon(QSystemTrayIcon *tray);

    QDateTime now() const override;
    QString dateSeparator() const override { return m_dateSeparator; }
    QString timeSeparator() const override { return m_timeSeparator; }
    int compareLocale(const QString &a, const QString &b) const override;

    QString logonName() const override;
    QString executablePath() const override;
    VersionInfo versionInfo() const override;
    void keepAwake() override;

    LaunchResult launchBrowser(const QString &executable, const QString &argument) override;
    void sleep(int milliseconds) override;
    void setWaitsInterrupted(bool interrupted) override;
    void processPendingEvents() override;
    bool setClipboardText(const QString &text) override;
    bool sendKey(SyntheticKey key, bool pressed) override;
    bool canSendKey(SyntheticKey key) override;
    bool modifierKeysHeld() override;
    WindowId activeWindow() override;
    void activateWindow(WindowId window) override;
    QString resolveExecutable(const QString &path) override;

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
    QString m_dateSeparator;
    QString m_timeSeparator;
    Clipboard m_clipboard;
    QPointer<QSystemTrayIcon> m_tray;
    // The process whose window was brought forward last: a key is pressed only while one of its
    // windows is the foreground window.
    qint64 m_keyTargetProcess = 0;
    bool m_waitsInterrupted = false;
};
