// Percent-encoding of a word for the query part of a web search URL.
#pragma once

#include <string>

namespace quorlin {

// Percent-encoding of a code page 932 byte string for a URL query.
std::string UrlEncode(const std::string& text);

}  // namespace quorlin
