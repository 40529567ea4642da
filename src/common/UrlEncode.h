// Percent-encoding for URLs: the word of a web search (in code page 932 or UTF-8) and the path
// of a file URL.
#pragma once

#include <string>

namespace quorlin {

// A byte as "%" and two upper-case hexadecimal digits, appended to `out`.
void AppendPercentEncoded(std::string& out, unsigned char c);

// The characters a URL holds as they are anywhere: letters, digits, "-", ".", "_", "~".
bool IsUrlUnreserved(unsigned char c);

// Percent-encoding of a code page 932 byte string for a URL query: letters, digits and "*",
// "-", ".", "@", "_" stay, a blank becomes "+", every other byte is encoded, and both bytes of
// a double-byte character always are.
std::string UrlEncode(const std::string& text);

// Percent-encoding of UTF-8 text: the unreserved characters stay, a blank becomes "+" or
// "%20", every other byte is encoded.
std::string PercentEncodeUtf8(const std::string& utf8, bool blankAsPlus);

// The file URL of a path, which keeps a fragment through the shell where a plain path would
// lose it: "\" becomes "/", a blank, "#", "%" and "?" are encoded, every other byte stays;
// "file:///" in front, or "file:" for a network path ("//server/share/...").
std::string FileUrl(const std::string& path);

}  // namespace quorlin
