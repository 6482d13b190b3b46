#pragma once

#include <QString>

#include <windows.h>

// QString holds UTF-16, which is what the wide Win32 calls take.
namespace WideText {

inline const wchar_t *of(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

inline QString from(const wchar_t *text, qsizetype length = -1)
{
    return length < 0 ? QString::fromWCharArray(text) : QString::fromWCharArray(text, length);
}

// The system's text for an error code, without its trailing line break.
QString systemMessage(DWORD error);

} // namespace WideText
