#pragma once

#include <QFileDevice>
#include <QString>

// Why a file operation failed, in Japanese: the system's own texts (strerror, Qt's errorString)
// are English and would stand out inside the program's Japanese messages.
namespace ErrorReason {

// The reason for a system error number (errno); an unknown number is shown as a number.
QString ofErrno(int error);
// The reason for a failed QFile operation, by its kind of failure.
QString ofFileError(QFileDevice::FileError error);

} // namespace ErrorReason
