#include "SessionEnd.h"

#include <QCoreApplication>

#include <windows.h>

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

SessionEnd::~SessionEnd()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool SessionEnd::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    Q_UNUSED(result);
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // Every top-level window gets the message; the close runs once.
    if (msg->message == WM_ENDSESSION && msg->wParam && !m_ended) {
        m_ended = true;
        emit sessionEnding();
    }
    return false; // Qt's own handling goes on
}
