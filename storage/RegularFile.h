#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace RegularFile {

// The whole content of the regular file at path (a symbolic link counts by its target). Anything
// else at the name (a FIFO, a device, a directory) is never opened, so a read never waits for a
// writer that does not come. Nothing, and the reason for the user, when it cannot be read.
std::optional<QByteArray> read(const QString &path, QString *reason);

// Why something at a file's name is not read.
QString notRegularReason();

} // namespace RegularFile
