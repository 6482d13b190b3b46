// The program's own start-up, as app/main.cpp makes it: the Linux platform and the main window,
// reported once the window is on the screen.
#include "FirstPaint.h"
#include "LinuxPlatform.h"
#include "QtJapanese.h"
#include "StandardErrorBox.h"
#include "UnitMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    installQtJapanese(application);
    LinuxPlatform platform;
    runHandler(platform, nullptr, [&] {
        TFormMain formMain(platform);
        formMain.show();
        reportWhenPainted(formMain);
    });
    return 0;
}
