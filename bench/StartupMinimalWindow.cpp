// The start-up benchmark's baseline: a Qt Widgets program that shows one empty window of the
// main window's size.
#include "FirstPaint.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(884, 489);
    window.show();
    reportWhenPainted(window);
    return 0;
}
