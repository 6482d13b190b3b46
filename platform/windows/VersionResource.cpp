#include "VersionResource.h"

#include "WideText.h"

#include <vector>

namespace VersionResource {

namespace {

QString value(std::vector<char> &resource, const wchar_t *key)
{
    void *text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), key, &text, &length) || length == 0 || !text)
        return QString();
    // The length counts the terminating NUL where the resource keeps one.
    QString result = WideText::from(static_cast<const wchar_t *>(text), length);
    while (result.endsWith(QChar(0)))
        result.chop(1);
    return result;
}

} // namespace

VersionInfo read(const QString &executablePath)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(WideText::of(executablePath), &ignored);
    if (size == 0)
        return {};
    std::vector<char> resource(size);
    if (!GetFileVersionInfoW(WideText::of(executablePath), 0, size, resource.data()))
        return {};
    return VersionInfo{value(resource, L"\\StringFileInfo\\041103A4\\ProductName"),
                       value(resource, L"\\StringFileInfo\\041103A4\\FileVersion"),
                       value(resource, L"\\StringFileInfo\\041103A4\\LegalCopyright")};
}

} // namespace VersionResource
