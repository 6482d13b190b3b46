#include "WindowsFiles.h"

#include <QDir>

#include <io.h>
#include <windows.h>

namespace WindowsFiles {

namespace {

QString systemReason(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    QString reason
        = length ? QString::fromWCharArray(buffer, length).trimmed() : QStringLiteral("エラー %1").arg(error);
    LocalFree(buffer);
    return reason;
}

} // namespace

bool flush(int descriptor, QString *reason)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE || FlushFileBuffers(handle))
        return true;
    *reason = systemReason(GetLastError());
    return false;
}

bool moveOver(const QString &temporary, const QString &target, QString *reason)
{
    const QString from = QDir::toNativeSeparators(temporary);
    const QString to = QDir::toNativeSeparators(target);
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *reason = systemReason(GetLastError());
    return false;
}

} // namespace WindowsFiles
