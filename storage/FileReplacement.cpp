#include "FileReplacement.h"

#include "ErrorReason.h"
#include "PosixFile.h"
#include "RecoveryCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include "WindowsFiles.h"
#endif

namespace FileReplacement {

namespace {

const QLatin1String temporaryInfix(".saving-");
constexpr int randomLength = 6;

enum class Outcome { Done, FolderRefused, Failed };

QString randomSuffix()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < randomLength; ++i)
        suffix += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
    return suffix;
}

[[maybe_unused]] QByteArray encoded(const QString &path) // not on Windows, where names go as UTF-16
{
    return QFile::encodeName(path);
}

// The access rights of the regular file at the name, or nothing when there is none.
std::optional<mode_t> existingMode(const QString &target)
{
#ifdef Q_OS_WIN
    // Windows keeps a file's rights in its folder's inherited permissions, not in a mode.
    if (!PosixFile::notRegularFileReason(target).isEmpty() || !QFileInfo(target).isFile())
        return std::nullopt;
    return mode_t(0);
#else
    struct stat status {};
    if (::lstat(encoded(target).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mode & 07777;
#endif
}

Outcome writeAtomically(const QString &target, const FileContent &content, std::optional<mode_t> mode, QString *reason)
{
    PosixFile temporary;
    QString temporaryPath;
    for (int attempt = 0; attempt < 5 && !temporary.isOpen(); ++attempt) {
        temporaryPath = target + temporaryInfix + randomSuffix();
        *reason = PosixFile::createNew(temporaryPath, 0666, &temporary);
        if (!temporary.isOpen() && !QFileInfo(temporaryPath).isSymLink() && !QFileInfo::exists(temporaryPath))
            return Outcome::FolderRefused;
    }
    if (!temporary.isOpen())
        return Outcome::Failed;
        // The replacement keeps the file's rights.
#ifndef Q_OS_WIN
    if (mode && ::fchmod(temporary.descriptor(), *mode) != 0)
        *reason = ErrorReason::ofErrno(errno);
#else
    Q_UNUSED(mode);
#endif
    if (reason->isEmpty())
        *reason = content.writeTo(temporary, 0);
    if (reason->isEmpty())
        *reason = temporary.sync();
    if (reason->isEmpty())
        *reason = temporary.close();
    if (!reason->isEmpty()) {
        QFile::remove(temporaryPath);
        return Outcome::Failed;
    }
#ifdef Q_OS_WIN
    // Windows' rename() refuses an existing name; the move replaces it in one step.
    if (!WindowsFiles::moveOver(temporaryPath, target, reason)) {
        QFile::remove(temporaryPath);
        return Outcome::FolderRefused;
    }
#else
    // rename() replaces whatever is at the name, a link included, and never writes through it.
    if (std::rename(encoded(temporaryPath).constData(), encoded(target).constData()) != 0) {
        *reason = ErrorReason::ofErrno(errno);
        QFile::remove(temporaryPath);
        return Outcome::FolderRefused;
    }
#endif
    PosixFile::syncFolder(QFileInfo(target).absolutePath());
    return Outcome::Done;
}

// Takes the space the new content needs before any old byte is overwritten, so a full disk
// usually fails while the file is still whole. The file keeps its length: reserved space never
// shows as zeros at its end.
QString reserveSpace(const PosixFile &file, qint64 size)
{
#ifdef FALLOC_FL_KEEP_SIZE
    if (::fallocate(file.descriptor(), FALLOC_FL_KEEP_SIZE, 0, off_t(size)) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS && errno != EINVAL)
        return ErrorReason::ofErrno(errno);
#else
    Q_UNUSED(file);
    Q_UNUSED(size);
#endif
    return QString();
}

// Nothing replaces the file here, so it is torn if the program dies while writing: its old
// content is kept in a recovery copy until the new content has been stored and read back. Both
// contents are only ever read in pieces, and compared by their digests.
QString writeInPlace(const QString &target, const FileContent &content)
{
    PosixFile file;
    if (QString reason = PosixFile::openRegular(target, O_RDWR, &file); !reason.isEmpty())
        return reason;
    if (QString reason = RecoveryCopy::settleBeforeSave(target); !reason.isEmpty())
        return reason;
    const FileContent old = FileContent::of(file);
    ContentDigest oldDigest;
    ContentDigest newDigest;
    if (QString reason = old.digest(&oldDigest); !reason.isEmpty())
        return reason;
    if (QString reason = content.digest(&newDigest); !reason.isEmpty())
        return reason;
    if (oldDigest == newDigest)
        return QString();
    if (QString reason = RecoveryCopy::keep(target, old, oldDigest, newDigest); !reason.isEmpty())
        return reason;
    if (QString reason = reserveSpace(file, newDigest.size); !reason.isEmpty()) {
        RecoveryCopy::discard(target);
        return reason;
    }
    const QString reason = content.overwrite(file, newDigest);
    // On failure the old content goes back at once from the copy; should that fail too, the copy
    // stays for the next start.
    if (reason.isEmpty())
        RecoveryCopy::discard(target);
    else
        RecoveryCopy::settleBeforeSave(target);
    return reason;
}

void removeLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QDir folder = info.dir();
    const QStringList candidates
        = folder.entryList({u'*' + temporaryInfix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        if (isTemporaryFor(name, info.fileName()))
            QFile::remove(folder.filePath(name));
    }
}

} // namespace

bool isTemporaryFor(const QString &fileName, const QString &targetFileName)
{
    const qsizetype prefixLength = targetFileName.size() + temporaryInfix.size();
    if (fileName.size() != prefixLength + randomLength || !fileName.startsWith(targetFileName)
        || QStringView(fileName).sliced(targetFileName.size(), temporaryInfix.size()) != temporaryInfix)
        return false;
    for (const QChar c : QStringView(fileName).sliced(prefixLength)) {
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

QString replace(const QString &target, const QByteArray &bytes)
{
    return replace(target, FileContent(bytes));
}

QString replace(const QString &target, const FileContent &content)
{
    // A link, folder, device or FIFO at the name is left as it is: writing through a link would
    // change a file the user never named, and a device or FIFO is not a place for a file.
    if (QString reason = PosixFile::notRegularFileReason(target); !reason.isEmpty())
        return reason;
    const std::optional<mode_t> mode = existingMode(target);
    if (mode) {
        // A file the user may not write stays as it is, even where the folder would let it be replaced.
        PosixFile probe;
        if (QString reason = PosixFile::openRegular(target, O_WRONLY, &probe); !reason.isEmpty())
            return reason;
    }
    QString reason;
    switch (writeAtomically(target, content, mode, &reason)) {
    case Outcome::Done:
        removeLeftovers(target);
        RecoveryCopy::discard(target); // an older interrupted save is over: the file is whole
        return QString();
    case Outcome::Failed:
        return reason;
    case Outcome::FolderRefused:
        break;
    }
    if (!mode)
        return reason;
    return writeInPlace(target, content);
}

} // namespace FileReplacement
