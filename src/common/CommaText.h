// Comma text: a list of byte strings packed into one string (code page 932, a double-byte
// character always counts as one character).
//
// Packing: items separated by ","; an item holding a byte 0..32, a double quote or a comma is
// written in double quotes with inner quotes doubled. One empty item packs to "\"\"".
// Unpacking: blanks and control characters (1..32) around items are skipped; a quoted item runs
// to the next undoubled quote (or the end); an unquoted item ends at a byte 0..32 or a comma.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

std::string PackCommaText(const std::vector<std::string>& items);
std::vector<std::string> UnpackCommaText(const std::string& text);

// Whether the byte is a lead byte of a double-byte character in code page 932.
inline bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Whether the byte can follow a lead byte as the second byte of a double-byte character.
inline bool IsCp932TrailByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Length in bytes (1 or 2) of the character that starts at `pos`: a lead byte followed by a
// trail byte is one character. A lead byte at the end, or before a byte that cannot be a trail
// byte (a blank, a comma, a quote, a line break), stands alone, so such bytes are never hidden
// inside a character.
inline std::size_t Cp932CharLen(std::string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[pos])) &&
        IsCp932TrailByte(static_cast<unsigned char>(text[pos + 1])))
        return 2;
    return 1;
}

// ASCII letters made lower case, double-byte characters left alone (as the settings file and the
// group combo box compare names without regard to case).
std::string FoldAsciiCase(const std::string& text);

}  // namespace quorlin
