// Asks our GNOME Shell extension to press and release a key in the browser's window, the way the
// program does, and prints what the extension answered: "sent", or "refused <error>". The
// end-to-end test runs it as a caller the extension must refuse and as one it must serve, while
// the browser has the focus, while another window has it and while the session is locked.
//
// With --unavailable-reason it prints what the program tells the user when the extension cannot
// be used (an empty line when it can).
//
//   gnome_shell_probe BROWSER_FILE KEYSYM     (exit status 0: sent, 3: refused, 2: other trouble)
//   gnome_shell_probe --unavailable-reason
#include "GnomeShellWindows.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

int refused(const GnomeShellWindows::Failure &failure)
{
    std::printf("refused %s\n", qPrintable(failure.name));
    return 3;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 2 && arguments.at(1) == QStringLiteral("--unavailable-reason")) {
        std::printf("%s\n", qPrintable(GnomeShellWindows().unavailableReason()));
        return 0;
    }
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: gnome_shell_probe BROWSER_FILE KEYSYM\n");
        return 2;
    }
    const QString &browser = arguments.at(1);
    bool isNumber = false;
    const uint32_t keysym = arguments.at(2).toUInt(&isNumber, 0);
    if (!isNumber)
        return 2;

    GnomeShellWindows shell;
    GnomeShellWindows::Failure failure;
    const std::optional<QList<GnomeShellWindows::Window>> windows = shell.windows(&failure);
    if (!windows)
        return refused(failure);
    quint64 target = 0;
    for (const GnomeShellWindows::Window &window : *windows) {
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(window.pid)).symLinkTarget() == browser
            && (target == 0 || window.focused))
            target = window.id;
    }
    if (target == 0) {
        std::fprintf(stderr, "no window of %s\n", qPrintable(browser));
        return 2;
    }
    if (!shell.sendKey(target, browser, keysym, true, &failure))
        return refused(failure);
    shell.sendKey(target, browser, keysym, false, &failure);
    std::printf("sent\n");
    return 0;
}
