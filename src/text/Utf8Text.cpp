/*
 * Utf8CharLen judges one position, and the other two functions step by its result, which is at
 * least 1, so their loops end.
 */
#include "text/Utf8Text.h"

namespace quorlin {

std::size_t Utf8CharLen(const std::string& utf8, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3
                               : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end counts as one byte, which also keeps the loop below in range.
    if (i + length > utf8.size()) return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

std::string Utf8TruncateUnits(const std::string& utf8, std::size_t maxUnits) {
    std::size_t end = 0, units = 0;
    while (end < utf8.size()) {
        const std::size_t length = Utf8CharLen(utf8, end);
        // With maxUnits 3, a second four-byte character would make 4 units, so only the first is
        // kept.
        const std::size_t need = length == 4 ? 2 : 1;
        if (units + need > maxUnits) break;
        units += need;
        end += length;
    }
    return utf8.substr(0, end);
}

std::string Utf8Repaired(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = Utf8CharLen(utf8, i);
        // Length 1 covers both ASCII and broken bytes; the high bit tells them apart.
        if (length == 1 && static_cast<unsigned char>(utf8[i]) >= 0x80)
            out += '?';
        else
            out.append(utf8, i, length);
        i += length;
    }
    return out;
}

}  // namespace quorlin
