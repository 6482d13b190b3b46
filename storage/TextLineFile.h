#pragma once

#include "FileContent.h"

#include <QString>
#include <QStringList>

// The encodings a text-line file can be in. "Ansi" is the system's default encoding, which on
// Linux is UTF-8 without a byte-order mark.
enum class TextEncoding { Ansi, Utf8Bom, Utf16Le, Utf16Be };

struct TextLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Ansi;
    bool fromFile = false; // false when there was no file to read
    // False when the bytes are not text in the encoding found (for a file without a mark: neither
    // UTF-8 nor CP932). The lines then hold replacement characters and must not be saved back.
    bool decoded = true;
};

namespace TextLineFile {

// Decodes by byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE, in that order); without a mark as
// UTF-8, or as CP932 (Shift-JIS, the code page of files written on a Japanese Windows) when the
// bytes are not UTF-8; either way the encoding is Ansi, so saving converts the file to UTF-8.
// Splits at CR LF, CR or LF; a line end at the very end adds no empty line.
TextLines decode(const QByteArray &bytes);
// Whether the bytes start with one of the byte-order marks decode() recognises.
bool startsWithByteOrderMark(QByteArrayView bytes);
// Every line followed by CR LF; a byte-order mark for the Unicode encodings, and for Ansi when
// the first line starts with U+FEFF (which a reader would otherwise take for the mark).
QByteArray encode(const QStringList &lines, TextEncoding encoding);

// One line of text: each line break (CR LF, CR or LF) becomes one blank, so a value written as a
// line comes back as one line.
QString foldLineBreaks(QString text);

// Throws AppError "ファイル <path> は開けません。 <reason> " when the file cannot be read or its
// bytes cannot be decoded.
TextLines read(const QString &path);
// Decodes the bytes read from the file at path; throws as read() does when they cannot be decoded.
TextLines decodeFile(const QString &path, const QByteArray &bytes);
// The whole file as it is stored; throws as read() does when it cannot be read.
QByteArray readBytes(const QString &path);
// Replaces the file (see FileReplacement). Throws AppError "ファイル "<path>" を作成できません。<reason>".
void write(const QString &path, const QStringList &lines, TextEncoding encoding);
// The same with content already encoded.
void writeContent(const QString &path, const FileContent &content);

// "ファイル <path> は開けません。 <reason> ", the message of a file that cannot be read.
QString cannotOpenMessage(const QString &path, const QString &reason);

// Why the bytes of a file could not be read as text, for the user.
QString undecodableReason();

} // namespace TextLineFile
