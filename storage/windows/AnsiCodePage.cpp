#include "AnsiCodePage.h"

#include <climits>

#include <windows.h>

namespace AnsiCodePage {

unsigned int number()
{
    return GetACP();
}

std::optional<QString> decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    if (bytes.size() > INT_MAX)
        return std::nullopt;
    const int size = int(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    QString text(length, Qt::Uninitialized);
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, reinterpret_cast<wchar_t *>(text.data()),
                            length)
        != length)
        return std::nullopt;
    return text;
}

std::optional<QByteArray> encode(QStringView text)
{
    if (text.isEmpty())
        return QByteArray();
    if (text.size() > INT_MAX / 4)
        return std::nullopt;
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = int(text.size());
    // No "best fit": a character the code page lacks must not turn into a look-alike.
    const DWORD flags = number() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(CP_ACP, flags, wide, size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    if (WideCharToMultiByte(CP_ACP, flags, wide, size, bytes.data(), length, nullptr, nullptr) != length)
        return std::nullopt;
    // What the code page cannot hold came out as its default character: reading the bytes back
    // shows it, whichever code page this is.
    if (decode(bytes) != text.toString())
        return std::nullopt;
    return bytes;
}

} // namespace AnsiCodePage
