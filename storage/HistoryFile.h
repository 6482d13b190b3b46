#pragma once

#include "TextLineFile.h"

// The comment history file: one comment per line, most recent first. The encoding found at
// the latest load is kept for the saves that follow.
namespace HistoryFile {

// A missing file, or a directory at the name, gives no lines and fromFile false. Throws
// AppError when the file exists but cannot be read or decoded, or is a FIFO or device.
TextLines load(const QString &path);
// Throws AppError when the file cannot be replaced; the earlier content then stays.
void save(const QString &path, const QStringList &comments, TextEncoding encoding);

} // namespace HistoryFile
