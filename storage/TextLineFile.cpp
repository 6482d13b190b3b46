#include "TextLineFile.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString fullPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル %1 は開けません。 %2 ").arg(fullPath(path), reason);
}

QString cannotCreate(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(fullPath(path), reason);
}

struct Mark {
    QByteArrayView bytes;
    TextEncoding encoding;
    QStringConverter::Encoding converter;
};

// Tested in this order: an FF FE start is UTF-16 LE even when more zero bytes follow.
const Mark marks[] = {
    {"\xEF\xBB\xBF", TextEncoding::Utf8Bom, QStringConverter::Utf8},
    {"\xFF\xFE", TextEncoding::Utf16Le, QStringConverter::Utf16LE},
    {"\xFE\xFF", TextEncoding::Utf16Be, QStringConverter::Utf16BE},
};

// The mark is removed by hand; a second one belongs to the text, so the decoder must keep it.
QString decodeText(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

namespace TextLineFile {

TextLines decode(const QByteArray &bytes)
{
    TextLines result;
    for (const Mark &mark : marks) {
        if (bytes.startsWith(mark.bytes)) {
            result.encoding = mark.encoding;
            result.lines = splitLines(decodeText(QByteArrayView(bytes).sliced(mark.bytes.size()), mark.converter));
            return result;
        }
    }
    // The system code page on Linux is UTF-8, whatever the process locale says.
    result.encoding = TextEncoding::Ansi;
    result.lines = splitLines(decodeText(bytes, QStringConverter::Utf8));
    return result;
}

QByteArray encode(const QStringList &lines, TextEncoding encoding)
{
    if (lines.isEmpty())
        return {};

    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }

    QStringConverter::Encoding converter = QStringConverter::Utf8;
    QByteArray bytes;
    switch (encoding) {
    case TextEncoding::Ansi:
        break;
    case TextEncoding::Utf8Bom:
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
        break;
    case TextEncoding::Utf16Le:
        bytes = QByteArrayLiteral("\xFF\xFE");
        converter = QStringConverter::Utf16LE;
        break;
    case TextEncoding::Utf16Be:
        bytes = QByteArrayLiteral("\xFE\xFF");
        converter = QStringConverter::Utf16BE;
        break;
    }
    QStringEncoder encoder(converter);
    bytes += encoder.encode(text);
    return bytes;
}

QString foldLineBreaks(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}

TextLines read(const QString &path)
{
    TextLines result = decode(readBytes(path));
    result.fromFile = true;
    return result;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(cannotOpen(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(cannotOpen(path, file.errorString()));
    return bytes;
}

void write(const QString &path, const QStringList &lines, TextEncoding encoding)
{
    writeBytes(path, encode(lines, encoding));
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Writing in place could leave a torn file behind; without the rename the save fails.
    file.setDirectWriteFallback(false);
    // Buffered, a short write at the final flush (a full disk) goes unnoticed and a cut file is committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError(cannotCreate(path, file.errorString()));
    qint64 written = 0;
    while (written < bytes.size()) {
        // After a short write, writing the rest gives the system's reason.
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            throw AppError(cannotCreate(path, reason));
        }
        written += count;
    }
    if (!file.commit())
        throw AppError(cannotCreate(path, file.errorString()));
}

} // namespace TextLineFile
