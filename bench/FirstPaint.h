#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

// Runs the events until `window` has been painted once, then tells the start-up benchmark on
// standard output that it is on the screen.
inline void reportWhenPainted(QWidget &window)
{
    struct PaintSpy : QObject {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } spy;
    window.installEventFilter(&spy);
    while (!spy.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.removeEventFilter(&spy);
    std::puts("shown");
    std::fflush(stdout);
}
