#pragma once

#include <QStringView>

// UTF-8 written straight into a caller's buffer, byte for byte as QStringEncoder writes it when
// the text is followed by more text: a surrogate without its partner becomes U+FFFD.
namespace Utf8Text {

// Writes `text` at `out` (room for three bytes per UTF-16 unit is always enough) and returns
// the position after it.
char *appendTo(char *out, QStringView text);

} // namespace Utf8Text
