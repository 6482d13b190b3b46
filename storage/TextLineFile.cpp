#include "TextLineFile.h"

#include "AppError.h"
#include "FileReplacement.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <iterator>
#include <optional>

#ifdef Q_OS_WIN
#include "AnsiCodePage.h"
#endif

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

// The code page the Windows version of the program wrote its files in.
const char windowsCodePage[] = "windows-31j";

// The mark is removed by hand; a second one belongs to the text, so the decoder must keep it.
// The decoder is stateless so that a character cut off at the end is an error, not dropped as
// if more bytes were to come. Nothing when the bytes are not text in that encoding.
std::optional<QString> decodeText(QByteArrayView bytes, QStringDecoder decoder)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QStringDecoder unicodeDecoder(QStringConverter::Encoding encoding)
{
    return QStringDecoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
}

// UTF-16 whose last unit is cut in half, or whose last character lost the second unit of its pair.
// The decoder takes both without an error.
bool isCutUtf16(QByteArrayView bytes, const QString &text)
{
    return bytes.size() % 2 != 0 || (!text.isEmpty() && text.back().isHighSurrogate());
}

std::optional<QString> decodeUnicode(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    std::optional<QString> text = decodeText(bytes, unicodeDecoder(encoding));
    if (text && encoding != QStringConverter::Utf8 && isCutUtf16(bytes, *text))
        return std::nullopt;
    return text;
}

// UTF-8 with Japanese text in it (characters of three bytes) that is only cut off at the end:
// read as CP932 it would be nonsense that the next save makes permanent.
bool isCutJapaneseUtf8(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = size - 1; i >= 0 && i >= size - 3; --i) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80)
            return false;
        if (c < 0xC0)
            continue; // a continuation byte: the start lies further back
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        const QByteArrayView before = bytes.first(i);
        return size - i < length && before.isValidUtf8()
            && std::any_of(before.begin(), before.end(), [](char b) { return uchar(b) >= 0xE0; });
    }
    return false;
}

std::optional<QString> decodeWithoutMark(QByteArrayView bytes)
{
    if (std::optional<QString> text = decodeUnicode(bytes, QStringConverter::Utf8))
        return text;
    if (isCutJapaneseUtf8(bytes))
        return std::nullopt;
#ifdef Q_OS_WIN
    // The system's ANSI code page, in which the Windows version writes (932 on a Japanese Windows).
    return AnsiCodePage::decode(bytes);
#else
    return decodeText(
        bytes,
        QStringDecoder(windowsCodePage, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless));
#endif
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

const Mark *markOf(QByteArrayView bytes)
{
    const Mark *found = std::find_if(std::begin(marks), std::end(marks),
                                     [&bytes](const Mark &mark) { return bytes.startsWith(mark.bytes); });
    return found != std::end(marks) ? found : nullptr;
}

} // namespace

namespace TextLineFile {

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    return markOf(bytes) != nullptr;
}

TextLines decode(const QByteArray &bytes)
{
    TextLines result;
    std::optional<QString> text;
    if (const Mark *found = markOf(bytes)) {
        result.encoding = found->encoding;
        text = decodeUnicode(QByteArrayView(bytes).sliced(found->bytes.size()), found->converter);
    } else {
        // The system code page on Linux is UTF-8, whatever the process locale says.
        result.encoding = TextEncoding::Ansi;
        text = decodeWithoutMark(bytes);
    }
    result.decoded = text.has_value();
    if (text)
        result.lines = splitLines(*text);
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
#ifdef Q_OS_WIN
        // Where the code page cannot hold a character (U+FEFF at the start included), the file is
        // kept in UTF-8 with its mark.
        if (std::optional<QByteArray> ansi = AnsiCodePage::encode(text))
            return *ansi;
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
#else
        // Text that starts with U+FEFF would be read back as a byte-order mark and lose it; a mark
        // in front keeps it text (the reader removes only one). The file stays UTF-8.
        if (text.startsWith(QChar::ByteOrderMark))
            bytes = QByteArrayLiteral("\xEF\xBB\xBF");
#endif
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
    return decodeFile(path, readBytes(path));
}

TextLines decodeFile(const QString &path, const QByteArray &bytes)
{
    TextLines result = decode(bytes);
    if (!result.decoded)
        throw AppError(cannotOpen(path, undecodableReason()));
    result.fromFile = true;
    return result;
}

QByteArray readBytes(const QString &path)
{
    QString reason;
    std::optional<QByteArray> bytes = RegularFile::read(path, &reason);
    if (!bytes)
        throw AppError(cannotOpen(path, reason));
    return std::move(*bytes);
}

void write(const QString &path, const QStringList &lines, TextEncoding encoding)
{
    writeContent(path, encode(lines, encoding));
}

void writeContent(const QString &path, const FileContent &content)
{
    const QString reason = FileReplacement::replace(path, content);
    if (!reason.isEmpty())
        throw AppError(cannotCreate(path, reason));
}

QString cannotOpenMessage(const QString &path, const QString &reason)
{
    return cannotOpen(path, reason);
}

QString undecodableReason()
{
#ifdef Q_OS_WIN
    return QStringLiteral("文字コードを判別できません (UTF-8 でも ANSI コードページ (CP%1) でもありません)")
        .arg(AnsiCodePage::number());
#endif
    return QStringLiteral("文字コードを判別できません (UTF-8 でも Shift-JIS (CP932) でもありません)");
}

} // namespace TextLineFile
