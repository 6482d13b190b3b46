#include "Clipboard.h"

#include "WideText.h"

#include <cstring>

namespace {

// Another program may hold the clipboard open for a moment (a clipboard manager reading it).
constexpr int openAttempts = 20;
constexpr int openRetryMs = 50;

bool open(HWND owner)
{
    for (int attempt = 0; attempt < openAttempts; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(openRetryMs);
    }
    return false;
}

} // namespace

Clipboard::Clipboard()
{
    m_owner
        = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

Clipboard::~Clipboard()
{
    if (m_owner)
        DestroyWindow(m_owner);
}

bool Clipboard::setText(const QString &text)
{
    // Without an owner, EmptyClipboard would leave a clipboard that refuses SetClipboardData.
    if (!m_owner || !open(m_owner))
        return false;
    bool done = false;
    const size_t bytes = (size_t(text.size()) + 1) * sizeof(wchar_t);
    if (EmptyClipboard()) {
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            if (void *target = GlobalLock(memory)) {
                std::memcpy(target, WideText::of(text), bytes);
                GlobalUnlock(memory);
                done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            }
            if (!done)
                GlobalFree(memory); // the clipboard owns it only once it is set
        }
    }
    CloseClipboard();
    return done;
}

QString Clipboard::text()
{
    if (!open(nullptr))
        return QString();
    QString text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *characters = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = WideText::from(characters);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}
