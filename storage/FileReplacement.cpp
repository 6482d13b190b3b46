#include "FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif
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

// A save through a symbolic link is meant for the file it points to, not for the link.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        return info.symLinkTarget();
    return path;
}

#ifdef Q_OS_UNIX
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

// Unbuffered, so that a short write (a full disk) is seen here and not lost in a final flush.
bool writeAll(QFile &file, const QByteArray &bytes, QString *reason)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            *reason = file.errorString();
            return false;
        }
        written += count;
    }
    return true;
}

bool syncToDisk(QFile &file, QString *reason)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        *reason = systemReason(errno);
        return false;
    }
#elif defined(Q_OS_WIN)
    return WindowsFiles::flush(file.handle(), reason);
#else
    Q_UNUSED(file);
    Q_UNUSED(reason);
#endif
    return true;
}

Outcome writeAtomically(const QString &target, const QByteArray &bytes, QString *reason)
{
    QFile temporary;
    for (int attempt = 0; attempt < 5; ++attempt) {
        temporary.setFileName(target + temporaryInfix + randomSuffix());
        if (temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        if (!QFileInfo::exists(temporary.fileName())) {
            *reason = temporary.errorString();
            return Outcome::FolderRefused;
        }
    }
    if (!temporary.isOpen()) {
        *reason = temporary.errorString();
        return Outcome::Failed;
    }
    if (!writeAll(temporary, bytes, reason) || !syncToDisk(temporary, reason)) {
        temporary.remove();
        return Outcome::Failed;
    }
    const QFileInfo existing(target);
    if (existing.isFile())
        temporary.setPermissions(existing.permissions()); // the replacement keeps the file's rights
    temporary.close();

#ifdef Q_OS_WIN
    if (!WindowsFiles::moveOver(temporary.fileName(), target, reason)) {
        temporary.remove();
        return Outcome::FolderRefused;
    }
#else
    std::error_code error;
    std::filesystem::rename(QFile(temporary.fileName()).filesystemFileName(), QFile(target).filesystemFileName(),
                            error);
    if (error) {
        *reason = QString::fromLocal8Bit(error.message());
        temporary.remove();
        return Outcome::FolderRefused;
    }
#endif
    return Outcome::Done;
}

// Takes the space the new content needs before any old byte is overwritten, so a full disk
// fails while the file is still whole.
bool reserveSpace(QFile &file, qint64 size, QString *reason)
{
#ifdef Q_OS_UNIX
    const int error = ::posix_fallocate(file.handle(), 0, size);
    if (error == 0 || error == EOPNOTSUPP || error == EINVAL)
        return true;
    *reason = systemReason(error);
    return false;
#else
    if (file.resize(size))
        return true;
    *reason = file.errorString();
    return false;
#endif
}

bool writeInPlace(const QString &target, const QByteArray &bytes, QString *reason)
{
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return false;
    }
    if (bytes.size() > file.size() && !reserveSpace(file, bytes.size(), reason))
        return false;
    if (!writeAll(file, bytes, reason))
        return false;
    if (!file.resize(bytes.size())) {
        *reason = file.errorString();
        return false;
    }
    if (!syncToDisk(file, reason))
        return false;
    // Nothing else guards this path, so the file must be seen to hold exactly the new content.
    if (!file.seek(0) || file.readAll() != bytes) {
        *reason = QStringLiteral("書き込んだ内容を確認できません");
        return false;
    }
    return true;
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

QString replace(const QString &path, const QByteArray &bytes)
{
    const QString target = resolvedTarget(path);
    // A file the user may not write stays as it is, even where the folder would let it be replaced.
    if (QFileInfo(target).isFile()) {
        QFile probe(target);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return probe.errorString();
    }
    QString reason;
    switch (writeAtomically(target, bytes, &reason)) {
    case Outcome::Done:
        removeLeftovers(target);
        return {};
    case Outcome::Failed:
        return reason;
    case Outcome::FolderRefused:
        break;
    }
    if (!QFileInfo(target).isFile())
        return reason;
    QString inPlaceReason;
    if (writeInPlace(target, bytes, &inPlaceReason))
        return {};
    return inPlaceReason;
}

} // namespace FileReplacement
