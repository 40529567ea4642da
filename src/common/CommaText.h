// Comma text: a list of byte strings packed into one string (code page 932, a double-byte
// character always counts as one character).
//
// Packing: items separated by ","; an item holding a byte 0..32, a double quote or a comma is
// written in double quotes with inner quotes doubled. One empty item packs to "\"\"".
// Unpacking: blanks and control characters (1..32) around items are skipped; a quoted item runs
// to the next undoubled quote (or the end); an unquoted item ends at a byte 0..32 or a comma.
#pragma once

#include <string>
#include <vector>

namespace quorlin {

std::string PackCommaText(const std::vector<std::string>& items);
std::vector<std::string> UnpackCommaText(const std::string& text);

// Whether the byte is a lead byte of a double-byte character in code page 932.
inline bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace quorlin
