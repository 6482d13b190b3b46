#include "WideText.h"

namespace WideText {

QString systemMessage(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    QString message = length ? from(buffer, length).trimmed() : QStringLiteral("エラー %1").arg(error);
    LocalFree(buffer);
    return message;
}

} // namespace WideText
