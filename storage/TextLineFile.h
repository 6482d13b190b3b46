#pragma once

#include <QString>
#include <QStringList>

// The encodings a text-line file can be in. "Ansi" is the system's default encoding, which on
// Linux is UTF-8 without a byte-order mark.
enum class TextEncoding { Ansi, Utf8Bom, Utf16Le, Utf16Be };

struct TextLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Ansi;
    bool fromFile = false; // false when there was no file to read
};

namespace TextLineFile {

// Decodes by byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE, in that order) or as Ansi, and
// splits at CR LF, CR or LF; a line end at the very end adds no empty line.
TextLines decode(const QByteArray &bytes);
// Every line followed by CR LF; a byte-order mark for the Unicode encodings.
QByteArray encode(const QStringList &lines, TextEncoding encoding);

// One line of text: each line break (CR LF, CR or LF) becomes one blank, so a value written as a
// line comes back as one line.
QString foldLineBreaks(QString text);

// Throws AppError "ファイル <path> は開けません。 <reason> " when the file cannot be read.
TextLines read(const QString &path);
// The whole file as it is stored; throws as read() does.
QByteArray readBytes(const QString &path);
// Replaces the file atomically. Throws AppError "ファイル "<path>" を作成できません。<reason>".
void write(const QString &path, const QStringList &lines, TextEncoding encoding);
// Replaces the file atomically with bytes already encoded; throws as write() does.
void writeBytes(const QString &path, const QByteArray &bytes);

} // namespace TextLineFile
