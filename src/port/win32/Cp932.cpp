#include "port/win32/Cp932.h"

#include <windows.h>

#include <climits>

namespace quorlin {
namespace Cp932 {

namespace {
constexpr UINT kCodePage = 932;
}

std::wstring ToWide(const char* cp932, std::size_t length) {
    if (length == 0 || length > INT_MAX) return std::wstring();
    const int n = static_cast<int>(length);
    const int wideLength = ::MultiByteToWideChar(kCodePage, 0, cp932, n, nullptr, 0);
    if (wideLength <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(kCodePage, 0, cp932, n, &wide[0], wideLength);
    return wide;
}

std::wstring ToWide(const std::string& cp932) { return ToWide(cp932.data(), cp932.size()); }

std::string ToCp932(const wchar_t* wide, std::size_t length) {
    if (length == 0 || length > INT_MAX) return std::string();
    const int n = static_cast<int>(length);
    const int byteLength = ::WideCharToMultiByte(kCodePage, 0, wide, n, nullptr, 0, nullptr, nullptr);
    if (byteLength <= 0) return std::string();
    std::string bytes(static_cast<std::size_t>(byteLength), '\0');
    ::WideCharToMultiByte(kCodePage, 0, wide, n, &bytes[0], byteLength, nullptr, nullptr);
    return bytes;
}

std::string ToCp932(const std::wstring& wide) { return ToCp932(wide.data(), wide.size()); }

std::string ToUtf8(const std::string& cp932) { return WideToUtf8(ToWide(cp932)); }

std::wstring Utf8ToWide(const std::string& utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) return std::wstring();
    const int n = static_cast<int>(utf8.size());
    const int wideLength = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0);
    if (wideLength <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, &wide[0], wideLength);
    return wide;
}

std::string WideToUtf8(const wchar_t* wide, std::size_t length) {
    if (length == 0 || length > INT_MAX) return std::string();
    const int n = static_cast<int>(length);
    const int byteLength = ::WideCharToMultiByte(CP_UTF8, 0, wide, n, nullptr, 0, nullptr, nullptr);
    if (byteLength <= 0) return std::string();
    std::string bytes(static_cast<std::size_t>(byteLength), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, n, &bytes[0], byteLength, nullptr, nullptr);
    return bytes;
}

std::string WideToUtf8(const std::wstring& wide) { return WideToUtf8(wide.data(), wide.size()); }

std::string Utf8ToCp932(const std::string& utf8) { return ToCp932(Utf8ToWide(utf8)); }

std::wstring PathToWide(const std::string& utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) return std::wstring();
    const int n = static_cast<int>(utf8.size());
    const int wideLength =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, nullptr, 0);
    if (wideLength <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, &wide[0], wideLength);
    // A NUL would end the path early in every W function.
    if (wide.find(L'\0') != std::wstring::npos) return std::wstring();
    return wide;
}

std::string PathFromWide(const wchar_t* wide, std::size_t length) { return WideToUtf8(wide, length); }

std::string PathFromWide(const std::wstring& wide) { return WideToUtf8(wide); }

}  // namespace Cp932
}  // namespace quorlin
