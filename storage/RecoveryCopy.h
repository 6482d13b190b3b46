#pragma once

#include "FileContent.h"

#include <QString>
#include <QStringList>

// A file written in place (its folder refuses a replacement file) is torn if the program is
// killed in the middle. Before the first byte is written, its old content is therefore kept in
// a recovery copy in the user's state folder, $XDG_STATE_HOME/FanRoomPoster/ (by default
// ~/.local/state/FanRoomPoster/), which lasts across restarts. The copy's name is the file's
// name and a hash of its full path, and the copy holds that path: it belongs to that one file.
// The copy is removed once the new content is on the disk and has been read back.
namespace RecoveryCopy {

// The folder the copies are kept in; empty when the user has no home folder.
QString folder();
// Where the copy for a file goes; empty without a folder for copies.
QString pathFor(const QString &target);

// Before a save in place reads the old content: settles an earlier save of the file that did not
// finish (as at start-up), so that its copy is never replaced by torn bytes. Returns an empty
// text, or the reason why the file must not be written now.
QString settleBeforeSave(const QString &target);
// Keeps the file's old content (described by oldDigest) before it is overwritten with the content
// described by newDigest. Returns an empty text on success, else the reason (the file must then
// not be written).
QString keep(const QString &target, const FileContent &old, const ContentDigest &oldDigest,
             const ContentDigest &newDigest);
// The same for contents held whole.
QString keep(const QString &target, const QByteArray &oldBytes, const QByteArray &newBytes);
// After the new content has been stored and read back.
void discard(const QString &target);

// At start-up, before the file is read: settles a save of this file that did not finish. A file
// that holds the save's new content whole keeps it; anything else gets its old content back.
// Returns what to tell the user, or an empty text when nothing happened that the user must know.
QString restoreInterruptedSave(const QString &target);
// The same for several files; the texts to tell joined into one, or empty.
QString restoreInterruptedSaves(const QStringList &targets);

} // namespace RecoveryCopy
