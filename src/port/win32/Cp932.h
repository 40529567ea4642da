// Conversions between the program's byte strings (code page 932), its UTF-8 texts and paths,
// and the UTF-16 text of the W functions. Every conversion of the Win32 code goes through here,
// always with code page 932 or UTF-8 named explicitly, never the process's ANSI code page, so
// the results don't depend on the locale.
#pragma once

#include <cstddef>
#include <string>

namespace quorlin {
namespace Cp932 {

std::wstring ToWide(const std::string& cp932);
std::wstring ToWide(const char* cp932, std::size_t length);
std::string ToCp932(const std::wstring& wide);
std::string ToCp932(const wchar_t* wide, std::size_t length);
// The code page 932 text in UTF-8.
std::string ToUtf8(const std::string& cp932);
// UTF-8 text (the word's form) and UTF-16.
std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const wchar_t* wide, std::size_t length);
std::string WideToUtf8(const std::wstring& wide);
// UTF-8 text in code page 932, as the system converts it.
std::string Utf8ToCp932(const std::string& utf8);
// A UTF-8 path for the W file functions. Empty when the bytes are not well-formed UTF-8, so that
// the file call fails instead of reaching a file whose name has U+FFFD in place of the bytes.
std::wstring PathToWide(const std::string& utf8);
// A path a W function gave, in UTF-8.
std::string PathFromWide(const wchar_t* wide, std::size_t length);
std::string PathFromWide(const std::wstring& wide);

}  // namespace Cp932
}  // namespace quorlin
