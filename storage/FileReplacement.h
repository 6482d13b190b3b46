#pragma once

#include "FileContent.h"

#include <QByteArray>
#include <QString>

// Replaces the whole content of a file without ever leaving it torn or empty: the content goes
// to a temporary file beside the target, which then takes the target's place. Where the folder
// refuses the temporary file or the rename but the file itself is writable, the file is written
// in place instead, its old content kept in a recovery copy (see RecoveryCopy) until the new
// content is stored. Only a regular file is written: a symbolic link, folder, device or FIFO at
// the name is left as it is and the save fails.
namespace FileReplacement {

// Returns an empty text on success, else the reason, in Japanese. A successful atomic save also
// removes the temporary files that interrupted saves of the same target left behind.
QString replace(const QString &target, const FileContent &content);
QString replace(const QString &target, const QByteArray &bytes);

// Whether a file name is one of the temporary files that a save of the target uses.
bool isTemporaryFor(const QString &fileName, const QString &targetFileName);

} // namespace FileReplacement
