// The Win32 port's clipboard: the word's text and the marks that keep it out of the clipboard's
// history, reading the text, the viewer chain, and the contents copied before a search and put
// back after it (which formats are copied: port/ClipboardForms.h).
#include "port/win32/Win32Port.h"

#include "port/ClipboardForms.h"
#include "port/ClipboardSnapshot.h"
#include "port/win32/Cp932.h"
#include "port/win32/Win32Api.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quorlin {

namespace {

HWND H(Wnd wnd) { return reinterpret_cast<HWND>(wnd); }
Wnd W(HWND hwnd) { return reinterpret_cast<Wnd>(hwnd); }

// How long the clipboard's owner may take to answer before its contents are read: reading a
// delayed format waits for the owner to render it.
constexpr std::uint32_t kOwnerAnswerMs = 1000;

// The clipboard may be held by another program for a moment: try for about 100 ms.
bool OpenClipboardRetrying(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (::OpenClipboard(owner)) return true;
        ::Sleep(10);
    }
    return false;
}

bool PutClipboardData(UINT format, const void* data, std::size_t size) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return false;
    void* target = ::GlobalLock(memory);
    if (!target) {
        ::GlobalFree(memory);
        return false;
    }
    std::memcpy(target, data, size);
    ::GlobalUnlock(memory);
    if (!::SetClipboardData(format, memory)) {
        ::GlobalFree(memory);
        return false;
    }
    return true;  // the clipboard owns the memory now
}

// A registered format keeps its id for the whole session: each name is registered once, which
// spares a round trip to the window manager for each at every search.
UINT RegisteredFormat(const char* name) {
    static std::vector<std::pair<std::string, UINT>> known;
    for (const auto& k : known)
        if (k.first == name) return k.second;
    const UINT format = ::RegisterClipboardFormatW(Cp932::Utf8ToWide(name).c_str());
    if (format != 0) known.emplace_back(name, format);
    return format;
}

bool PutRegisteredData(const char* name, const void* data, std::size_t size) {
    const UINT format = RegisteredFormat(name);
    return format != 0 && PutClipboardData(format, data, size);
}

// The code page the system converts a text form with, for the locale of CF_LOCALE.
UINT CodePageOf(LCID locale, UINT format) {
    DWORD page = 0;
    const LCTYPE type = (format == CF_OEMTEXT ? LOCALE_IDEFAULTCODEPAGE
                                              : LOCALE_IDEFAULTANSICODEPAGE) |
                        LOCALE_RETURN_NUMBER;
    if (!::GetLocaleInfoW(locale, type, reinterpret_cast<LPWSTR>(&page), sizeof(page) / 2))
        return 0;
    return page;
}

// The text of a form's data up to its NUL, in UTF-16.
bool TextOfForm(const ClipboardFormatData& form, UINT codePage, std::wstring& out) {
    if (form.format == CF_UNICODETEXT) {
        std::size_t n = 0;
        while (2 * n + 1 < form.bytes.size() && (form.bytes[2 * n] || form.bytes[2 * n + 1])) ++n;
        out.assign(n, L'\0');
        if (n) std::memcpy(&out[0], form.bytes.data(), 2 * n);
        return true;
    }
    const std::size_t n = std::strlen(std::string(form.bytes).c_str());
    out.clear();
    if (n == 0) return true;
    const int length = ::MultiByteToWideChar(codePage, 0, form.bytes.data(), static_cast<int>(n),
                                             nullptr, 0);
    if (length <= 0) return false;
    out.assign(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, form.bytes.data(), static_cast<int>(n), &out[0], length);
    return true;
}

// What the system makes of the text as the form `format`: the bytes with their NUL.
std::string MadeForm(const std::wstring& text, UINT format, UINT codePage) {
    if (format == CF_UNICODETEXT) {
        std::string bytes((text.size() + 1) * sizeof(wchar_t), '\0');
        if (!text.empty()) std::memcpy(&bytes[0], text.data(), text.size() * sizeof(wchar_t));
        return bytes;
    }
    std::string bytes;
    if (!text.empty()) {
        const int length = ::WideCharToMultiByte(codePage, 0, text.data(),
                                                 static_cast<int>(text.size()), nullptr, 0,
                                                 nullptr, nullptr);
        if (length > 0) {
            bytes.assign(static_cast<std::size_t>(length), '\0');
            ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                  &bytes[0], length, nullptr, nullptr);
        }
    }
    return bytes + '\0';
}

// What the system makes of one text form as another with the locale's code pages.
bool MakeTextFormWithLocale(const ClipboardFormatData& from, std::uint32_t format,
                            std::uint32_t locale, std::string& made) {
    const UINT fromPage = from.format == CF_UNICODETEXT ? 0 : CodePageOf(locale, from.format);
    const UINT toPage = format == CF_UNICODETEXT ? 0 : CodePageOf(locale, format);
    if ((from.format != CF_UNICODETEXT && fromPage == 0) ||
        (format != CF_UNICODETEXT && toPage == 0))
        return false;
    std::wstring text;
    if (!TextOfForm(from, fromPage, text)) return false;
    made = MadeForm(text, format, toPage);
    return true;
}

}  // namespace

bool Win32Port::SetClipboardText(Wnd owner, const std::string& utf8) {
    if (!OpenClipboardRetrying(H(owner))) return false;
    bool ok = ::EmptyClipboard() != FALSE;
    if (ok) {
        // The text ends at the first NUL, as CF_TEXT would, so all forms hold the same text.
        const std::wstring wide = Cp932::Utf8ToWide(std::string(utf8.c_str()));
        ok = PutClipboardData(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        // A program that reads bytes gets what the system makes of the text in code page 932.
        const std::string bytes = Cp932::ToCp932(wide);
        PutClipboardData(CF_TEXT, bytes.c_str(), bytes.size() + 1);
        const LCID japanese = MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN),
                                       SORT_DEFAULT);
        PutClipboardData(CF_LOCALE, &japanese, sizeof(japanese));
        // The looked-up word is no copy of the user's: the clipboard history, the cloud
        // clipboard and monitoring tools leave it out. The watch of the viewer chain still sees
        // it (the search with the watch on relies on that).
        const DWORD no = 0;
        for (const char* mark : {kExcludeFromMonitorFormat, kClipboardHistoryFormat,
                                 kCloudClipboardFormat})
            PutRegisteredData(mark, &no, sizeof(no));
    }
    ::CloseClipboard();
    return ok;
}

bool Win32Port::GetClipboardText(Wnd owner, std::string& utf8) {
    if (!OpenClipboardRetrying(H(owner))) return false;
    utf8.clear();
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            const std::size_t limit = ::GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < limit && chars[length] != L'\0') ++length;
            utf8 = Cp932::WideToUtf8(chars, length);
            ::GlobalUnlock(data);
        }
    } else if (HANDLE bytes = ::GetClipboardData(CF_TEXT)) {
        if (const auto* chars = static_cast<const char*>(::GlobalLock(bytes))) {
            const std::size_t limit = ::GlobalSize(bytes);
            std::size_t length = 0;
            while (length < limit && chars[length] != '\0') ++length;
            utf8 = Cp932::ToUtf8(std::string(chars, length));
            ::GlobalUnlock(bytes);
        }
    }
    ::CloseClipboard();
    return true;
}

Wnd Win32Port::SetClipboardViewer(Wnd wnd) { return W(::SetClipboardViewer(H(wnd))); }

bool Win32Port::ChangeClipboardChain(Wnd wnd, Wnd next) {
    return ::ChangeClipboardChain(H(wnd), H(next)) != FALSE;
}

// --- Contents kept and put back -------------------------------------------------------------

std::uint32_t Win32Port::GetClipboardSequenceNumber() { return ::GetClipboardSequenceNumber(); }

bool Win32Port::SaveClipboard(Wnd owner, ClipboardSnapshot& out) {
    out.formats.clear();
    const HWND holder = ::GetClipboardOwner();
    if (holder && ::GetWindowThreadProcessId(holder, nullptr) != ::GetCurrentThreadId() &&
        !IsWindowResponsive(W(holder), kOwnerAnswerMs))
        return false;
    if (!OpenClipboardRetrying(H(owner))) return false;
    for (UINT format = ::EnumClipboardFormats(0); format != 0;
         format = ::EnumClipboardFormats(format)) {
        ClipboardFormatData data;
        data.format = format;
        if (format >= 0xC000) {
            // A registered format is known by its name in other sessions and processes.
            wchar_t name[256];
            const int length = ::GetClipboardFormatNameW(format, name, 256);
            if (length > 0) data.name = Cp932::WideToUtf8(name, static_cast<std::size_t>(length));
        }
        if (!IsCopiedFormat(format, data.name)) continue;
        // A delayed format whose owner is gone gives no data.
        const HANDLE handle = ::GetClipboardData(format);
        if (!handle) continue;
        const SIZE_T size = ::GlobalSize(handle);
        const void* bytes = size ? ::GlobalLock(handle) : nullptr;
        if (!bytes) continue;
        data.bytes.assign(static_cast<const char*>(bytes), size);
        ::GlobalUnlock(handle);
        out.formats.push_back(std::move(data));
    }
    ::CloseClipboard();
    LeaveOutMadeTextForms(out.formats, MakeTextFormWithLocale);
    return true;
}

bool Win32Port::RestoreClipboard(Wnd owner, const ClipboardSnapshot& snapshot,
                                 std::uint32_t expectedSequence) {
    if (!OpenClipboardRetrying(H(owner))) return false;
    // With the clipboard open no other program can change it: what is checked here holds.
    if (::GetClipboardSequenceNumber() != expectedSequence || ::GetClipboardOwner() != H(owner)) {
        ::CloseClipboard();
        return false;
    }
    const bool ok = ::EmptyClipboard() != FALSE;
    if (ok) {
        for (const ClipboardFormatData& f : snapshot.formats) {
            const UINT format =
                f.name.empty() ? f.format
                               : ::RegisterClipboardFormatW(Cp932::Utf8ToWide(f.name).c_str());
            if (format != 0) PutClipboardData(format, f.bytes.data(), f.bytes.size());
        }
    }
    ::CloseClipboard();
    return ok;
}

}  // namespace quorlin
