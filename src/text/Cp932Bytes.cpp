/*
 * Both functions walk from the first byte in Cp932CharLen steps, since a byte's role depends on
 * the one before it.
 */
#include "text/Cp932Bytes.h"

namespace quorlin {

std::string FoldAsciiCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t len = Cp932CharLen(folded, i);
        // A trail byte may be 0x41 to 0x5A, the codes of A to Z, so only single bytes are folded.
        if (len == 1) folded[i] = static_cast<char>(FoldAsciiByte(static_cast<unsigned char>(folded[i])));
        i += len;
    }
    return folded;
}

std::string Cp932Truncate(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t len = Cp932CharLen(text, end);
        if (end + len > maxBytes) break;
        end += len;
    }
    return std::string(text.substr(0, end));
}

}  // namespace quorlin
