#pragma once

#include "KeepAwake.h"
#include "Platform.h"
#include "SyntheticKeys.h"
#include "WaylandBackend.h"
#include "X11Connection.h"

#include <QCollator>

#include <array>
#include <memory>

// The platform of a Linux desktop. The browser's windows may live in X11 (an X11 session, or
// XWayland) or be native Wayland windows; each window id says which, and the keys, the focus
// checks and the close requests for a window go through its own side. The clipboard goes
// through the compositor wherever the Wayland side can set it, since both sides paste from it.
class LinuxPlatform : public Platform {
public:
    LinuxPlatform();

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
    bool canSendKey(SyntheticKey key) override;
    bool sendKey(SyntheticKey key, bool pressed) override;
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
    void waitForWindow(qint64 pid, LaunchResult &result);
    void waitForWindowOf(qint64 pid, LaunchResult &result);
    bool sendWaylandKey(SyntheticKey key, bool pressed);

    QString m_dateSeparator;
    QString m_timeSeparator;
    QCollator m_collator;
    X11Connection m_x11;
    SyntheticKeys m_keys{m_x11};
    std::unique_ptr<WaylandBackend> m_wayland; // nullptr outside a Wayland session we can drive
    // The window that activeWindow() last reported: the keys are meant for it.
    WindowId m_lastActive = 0;
    // Each key is released the way it was pressed.
    std::array<bool, 3> m_pressedOnWayland{};
    KeepAwake m_keepAwake;
    int m_launchCount = 0;
    bool m_waitsInterrupted = false;
};
