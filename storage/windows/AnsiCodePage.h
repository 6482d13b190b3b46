#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The system's ANSI code page (932 on a Japanese Windows), in which the Windows version keeps its
// schedule and history files, converted by the system itself.
namespace AnsiCodePage {

unsigned int number(); // GetACP()
// The text of bytes in the code page; nothing when they are not valid there.
std::optional<QString> decode(QByteArrayView bytes);
// The text in the code page; nothing when a character has no place in it (an emoji in CP932),
// so that the caller can keep the text in another encoding instead of losing the character.
std::optional<QByteArray> encode(QStringView text);

} // namespace AnsiCodePage
