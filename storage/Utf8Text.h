#pragma once

#include <QStringView>

// UTF-8 written straight into a caller's buffer, byte for byte as QStringEncoder writes it when
// the text is followed by more text: a surrogate without its partner becomes U+FFFD.
namespace Utf8Text {

// The bytes appendTo() writes for `text`.
qsizetype size(QStringView text);
// Writes `text` at `out` and returns the position after it.
char *appendTo(char *out, QStringView text);

} // namespace Utf8Text
