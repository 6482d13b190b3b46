// The start-up benchmark's baselines: a Qt Widgets program that shows one empty window of the
// main window's size; with "--text", the same window with one line of Japanese text in the
// form's font, so the figure shows what drawing any text at all costs.
#include "FirstPaint.h"
#include "FormFont.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(884, 489);
    if (argc > 1 && QByteArrayView(argv[1]) == "--text") {
        auto *label = new QLabel(QStringLiteral("ファンルーム書き込み 12:34:56"), &window);
        applyFormFont(label, 16);
        label->move(10, 10);
    }
    window.show();
    reportWhenPainted(window);
    return 0;
}
