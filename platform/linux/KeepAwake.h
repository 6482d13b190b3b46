#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>

// Keeps the display and the machine awake while the program runs, through the desktop's
// screen saver and the login manager. Both holds end with the process.
class KeepAwake : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asynchronous; a missing bus or service is not an error.
    void request(const QString &applicationName, const QString &reason);

private:
    quint32 m_screenSaverCookie = 0;
    QDBusUnixFileDescriptor m_sleepLock; // the inhibition lasts as long as this stays open
};
