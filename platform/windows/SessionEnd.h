#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// The end of the Windows session (log off, shut down, restart). Windows asks every top-level
// window with WM_QUERYENDSESSION, which is answered yes, then tells them with WM_ENDSESSION and
// may end the process as soon as that message has been handled; so the saving happens inside
// it. An end that another program cancelled (WM_ENDSESSION with FALSE) changes nothing.
class SessionEnd : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit SessionEnd(QObject *parent = nullptr); // installs itself on the application
    ~SessionEnd() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // Emitted once, directly from the window message: connected slots run before Windows may
    // end the process.
    void sessionEnding();

private:
    bool m_ended = false;
};
