// Byte rules of UTF-8 text, the form of the word the user looks up.
#pragma once

#include <cstddef>
#include <string>

namespace quorlin {

// The length in bytes of the UTF-8 character that starts at `i` (1 for a byte that starts none).
std::size_t Utf8CharLen(const std::string& utf8, std::size_t i);
// The longest prefix that holds at most `maxUnits` UTF-16 code units and ends after a whole
// character (a character beyond the basic plane takes two units).
std::string Utf8TruncateUnits(const std::string& utf8, std::size_t maxUnits);
// The text with every byte that starts no whole character (a broken sequence) made "?".
std::string Utf8Repaired(const std::string& utf8);

}  // namespace quorlin
