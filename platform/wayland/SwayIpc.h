#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The windows as sway's IPC socket (SWAYSOCK) describes them: what the wlroots window list
// lacks, the process behind each window.
namespace SwayIpc {

struct Window {
    QString appId; // the X11 class for XWayland windows
    QString title;
    qint64 pid = 0;
    bool focused = false;
    bool xwayland = false;
};

// The windows of sway's get_tree answer (given as its JSON text).
QList<Window> windowsOfTree(const QByteArray &tree);

// The window of the list that has the app id and title of a window of the wlr window list: where
// several have them (two windows of one program), the one whose focus agrees with the
// window's, else the first. Nothing when none has them.
std::optional<Window> windowFor(const QList<Window> &windows, const QString &appId, const QString &title,
                                bool activated);

// Asks the running sway; nothing when SWAYSOCK is not set or sway does not answer.
std::optional<QList<Window>> windows();

} // namespace SwayIpc
