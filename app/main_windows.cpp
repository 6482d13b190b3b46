#include "AppIdentity.h"
#include "FileNaming.h"
#include "InstanceLock.h"
#include "QtJapanese.h"
#include "SessionEnd.h"
#include "StandardErrorBox.h"
#include "UnitMain.h"
#include "WindowsPlatform.h"

#include <QApplication>

// The Windows program takes no arguments: a double click or a shortcut starts it as it is.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(AppIdentity::version());
    installQtJapanese(application);

    WindowsPlatform platform;
    // One copy per set of files: a second one would post every entry again.
    InstanceLock lock(
        FileNaming::fileName(platform.executablePath(), platform.logonName(), QStringLiteral(".lock"), true));
    if (!lock.tryLock() && lock.heldByAnotherCopy()) {
        platform.showInformation(nullptr, AppIdentity::title(),
                                 QStringLiteral("このプログラムは同じファイルを使って既に動いています。"));
        return 1;
    }
    runHandler(platform, nullptr, [&] {
        TFormMain formMain(platform);
        platform.setTrayIcon(formMain.TrayIcon1);
        // Logging off or shutting down closes the program the way 終了 does, with nobody to ask,
        // before Windows ends the process.
        SessionEnd sessionEnd;
        QObject::connect(
            &sessionEnd, &SessionEnd::sessionEnding, &formMain,
            [&formMain] {
                formMain.closeUnattended();
                QCoreApplication::quit();
            },
            Qt::DirectConnection);
        formMain.show();
        application.exec();
    });
    return 0;
}
