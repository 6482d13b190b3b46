#pragma once

#include <QString>

// The Windows side of replacing a file: the new content reaches the disk before it takes the
// old file's place, and the move replaces the file in one step.
namespace WindowsFiles {

// Flushes the file behind a C run-time descriptor; false with the system's reason on failure.
bool flush(int descriptor, QString *reason);
// Moves the finished temporary file over the target, replacing it; false with the reason.
bool moveOver(const QString &temporary, const QString &target, QString *reason);

} // namespace WindowsFiles
