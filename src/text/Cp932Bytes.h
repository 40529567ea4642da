// The byte rules of code page 932 that the whole program shares: which bytes start and end a
// double-byte character, how long the character at a position is, ASCII case folding that
// never touches the second byte of a double-byte character, and cutting a text at a character
// boundary. Conversions to and from UTF-16 are the port's business, not this module's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlin {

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

// An ASCII capital made lower case; every other byte unchanged.
inline unsigned char FoldAsciiByte(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// ASCII letters made lower case, double-byte characters left alone (as the settings file, the
// group combo box, profile keys and atom names compare names without regard to case).
std::string FoldAsciiCase(std::string_view text);
// Whether two texts are the same when ASCII letter case is ignored.
inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return FoldAsciiCase(a) == FoldAsciiCase(b);
}

// The longest prefix of at most maxBytes bytes that does not end inside a double-byte character.
std::string Cp932Truncate(std::string_view text, std::size_t maxBytes);

}  // namespace quorlin
