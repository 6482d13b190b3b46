#include "RecoveryCopy.h"

#include "ErrorReason.h"
#include "FileContent.h"
#include "PosixFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#ifdef Q_OS_WIN
#include "WindowsFiles.h"
#endif
#include <optional>
#include <unistd.h>

namespace RecoveryCopy {

namespace {

const QByteArray magic = QByteArrayLiteral("FanRoomPoster recovery copy 1");
// Leaves room for the hash and the suffix within a file name's 255 bytes.
constexpr qsizetype maxNameLength = 100;

QByteArray sha256(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The same file gives the same text however its folder was reached (a link, "..").
QString identity(const QString &target)
{
    const QFileInfo info(target);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(info.absolutePath());
    return folder + u'/' + info.fileName();
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

struct Copy {
    QString target;
    ContentDigest newDigest;
    ContentDigest oldDigest;
    QByteArray oldBytes;
};

QByteArray header(const QString &target, const ContentDigest &oldDigest, const ContentDigest &newDigest)
{
    QByteArray data = magic + '\n';
    data += "target " + identity(target).toUtf8().toPercentEncoding("/") + '\n';
    data += "new " + QByteArray::number(newDigest.size) + ' ' + newDigest.sha256 + '\n';
    data += "old " + QByteArray::number(oldDigest.size) + ' ' + oldDigest.sha256 + '\n';
    return data;
}

// Nothing when the data is not a whole copy of this program's making.
std::optional<Copy> parse(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (int i = 0; i < 4; ++i) {
        const qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            return std::nullopt;
        lines.append(data.sliced(start, end - start));
        start = end + 1;
    }
    const QList<QByteArray> newFields = lines.at(2).split(' ');
    const QList<QByteArray> oldFields = lines.at(3).split(' ');
    if (lines.at(0) != magic || !lines.at(1).startsWith("target ") || newFields.size() != 3 || newFields.at(0) != "new"
        || oldFields.size() != 3 || oldFields.at(0) != "old")
        return std::nullopt;
    Copy copy;
    copy.target = QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(1).sliced(7)));
    bool sizeRead = false;
    copy.newDigest = {newFields.at(1).toLongLong(&sizeRead), newFields.at(2)};
    copy.oldBytes = data.sliced(start);
    copy.oldDigest = {copy.oldBytes.size(), sha256(copy.oldBytes)};
    if (!sizeRead || oldFields.at(1) != QByteArray::number(copy.oldDigest.size)
        || oldFields.at(2) != copy.oldDigest.sha256)
        return std::nullopt;
    return copy;
}

// Copies the old content after the header; the copy must hold the bytes its header describes,
// so content that changed since it was described is refused.
QString copyOf(const FileContent &old, const ContentDigest &described, const PosixFile &part, qint64 offset)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    const FileContent hashed([&](const FileContent::Sink &sink) {
        return old.produce([&](QByteArrayView piece) {
            hash.addData(piece);
            size += piece.size();
            return sink(piece);
        });
    });
    if (QString reason = hashed.writeTo(part, offset); !reason.isEmpty())
        return reason;
    if (ContentDigest{size, hash.result().toHex()} != described)
        return QStringLiteral("保存中に別のプログラムがファイルを書き換えました");
    return QString();
}

enum class Outcome { Nothing, Finished, Restored, Failed };

struct Settlement {
    Outcome outcome = Outcome::Nothing;
    QString reason;
};

// Leaves the file with either the new content of the save the copy was made for, whole, or
// the old content; the copy goes once that is on the disk.
Settlement settle(const QString &target)
{
    const QString copyPath = pathFor(target);
    PosixFile copyFile;
    if (copyPath.isEmpty())
        return {};
    if (!PosixFile::openRegular(copyPath, O_RDONLY, &copyFile).isEmpty())
        return {};
    QByteArray data;
    if (!readWholeFile(copyFile, &data).isEmpty())
        return {};
    const std::optional<Copy> copy = parse(data);
    if (!copy || copy->target != identity(target))
        return {}; // not a copy for this file: left as it is
    if (!QFileInfo::exists(target))
        return {}; // its folder may be on a disk that is not there now: the copy waits for it

    // Read first: a file that needs nothing back may be one the user can no longer write.
    PosixFile file;
    ContentDigest current;
    QString reason = PosixFile::openRegular(target, O_RDONLY, &file);
    if (reason.isEmpty())
        reason = FileContent::of(file).digest(&current);
    if (!reason.isEmpty())
        return {Outcome::Failed, reason};
    if (current == copy->newDigest) {
        discard(target);
        return {Outcome::Finished, QString()};
    }
    if (current != copy->oldDigest) {
        reason = PosixFile::openRegular(target, O_RDWR, &file);
        if (reason.isEmpty())
            reason = FileContent(copy->oldBytes).overwrite(file, copy->oldDigest);
        if (!reason.isEmpty())
            return {Outcome::Failed, reason};
    }
    discard(target);
    return {Outcome::Restored, QString()};
}

} // namespace

QString folder()
{
    QString base = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        const QString home = QFile::decodeName(qgetenv("HOME"));
        if (home.isEmpty())
            return QString();
        base = home + QStringLiteral("/.local/state");
    }
    return base + QStringLiteral("/FanRoomPoster");
}

QString pathFor(const QString &target)
{
    const QString where = folder();
    if (where.isEmpty())
        return QString();
    const QString name = QFileInfo(target).fileName().left(maxNameLength);
    const QByteArray hash = sha256(identity(target).toUtf8()).left(16);
    return where + u'/' + name + u'-' + QString::fromLatin1(hash) + QStringLiteral(".recovery");
}

QString settleBeforeSave(const QString &target)
{
    const Settlement settlement = settle(target);
    if (settlement.outcome != Outcome::Failed)
        return QString();
    return QStringLiteral("前回中断された保存の後始末ができません (%1)").arg(settlement.reason);
}

QString keep(const QString &target, const FileContent &old, const ContentDigest &oldDigest,
             const ContentDigest &newDigest)
{
    const QString where = folder();
    const auto cannotKeep = [&where](const QString &reason) {
        return QStringLiteral("書き込む前に今の内容を %1 に控えられません (%2)")
            .arg(QDir::toNativeSeparators(where), reason);
    };
    if (where.isEmpty() || !QDir().mkpath(where))
        return cannotKeep(QStringLiteral("フォルダーを作れません"));

    // Written whole under another name and then renamed, so a copy under its own name is
    // always complete.
    const QString copyPath = pathFor(target);
    const QString partPath = copyPath + QStringLiteral(".part");
    ::unlink(QFile::encodeName(partPath).constData());
    PosixFile part;
    QString reason = PosixFile::createNew(partPath, 0600, &part);
    qint64 end = 0;
    if (reason.isEmpty())
        reason = FileContent(header(target, oldDigest, newDigest)).writeTo(part, 0, &end);
    if (reason.isEmpty())
        reason = copyOf(old, oldDigest, part, end);
    if (reason.isEmpty())
        reason = part.sync();
    if (reason.isEmpty())
        reason = part.close();
#ifdef Q_OS_WIN
    if (reason.isEmpty())
        WindowsFiles::moveOver(partPath, copyPath, &reason);
#else
    if (reason.isEmpty()
        && std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(copyPath).constData()) != 0)
        reason = ErrorReason::ofErrno(errno);
#endif
    if (reason.isEmpty())
        reason = PosixFile::syncFolder(where);
    if (!reason.isEmpty()) {
        ::unlink(QFile::encodeName(partPath).constData());
        return cannotKeep(reason);
    }
    return QString();
}

QString keep(const QString &target, const QByteArray &oldBytes, const QByteArray &newBytes)
{
    return keep(target, FileContent(oldBytes), {oldBytes.size(), sha256(oldBytes)},
                {newBytes.size(), sha256(newBytes)});
}

void discard(const QString &target)
{
    const QString copyPath = pathFor(target);
    if (!copyPath.isEmpty() && ::unlink(QFile::encodeName(copyPath).constData()) == 0)
        PosixFile::syncFolder(folder());
}

QString restoreInterruptedSave(const QString &target)
{
    const Settlement settlement = settle(target);
    switch (settlement.outcome) {
    case Outcome::Nothing:
    case Outcome::Finished:
        return QString();
    case Outcome::Restored:
        return QStringLiteral("前回、%1 の保存が途中で中断されました。ファイルは保存する前の内容に戻してあります "
                              "(そのときの変更は保存されていません)。")
            .arg(shownPath(target));
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("前回、%1 の保存が途中で中断されましたが、保存する前の内容に戻せませんでした (%2)。"
                          "ファイルが壊れているおそれがあります。保存する前の内容は %3 に残してあります。")
        .arg(shownPath(target), settlement.reason, QDir::toNativeSeparators(pathFor(target)));
}

QString restoreInterruptedSaves(const QStringList &targets)
{
    QStringList messages;
    for (const QString &target : targets) {
        if (const QString message = restoreInterruptedSave(target); !message.isEmpty())
            messages.append(message);
    }
    return messages.join(u'\n');
}

} // namespace RecoveryCopy
