/*
 * Cleans and compares the texts of the settings pages. Bytes are handled as code page 932, so
 * AsciiDigits steps by whole characters and never takes a second byte for a first one.
 */
#include "dialogs/pages/PageSupport.h"

#include <algorithm>

#include "text/Cp932Bytes.h"

namespace quorlin {

namespace {

// Without the cast, a double-byte lead such as 0x82 would be negative where char is signed and be
// trimmed as a blank.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string TrimControls(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(text[begin])) ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The later index runs in the outer loop, so the texts a, b, b, a give 2 and not 3.
int FirstDuplicateIgnoringCase(OsPort& port, const std::vector<std::string>& texts) {
    // A few dozen texts at most: every pair is compared.
    for (std::size_t j = 1; j < texts.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (port.CompareStringIgnoringCase(texts[i], texts[j]) == 0) return static_cast<int>(j);
    return -1;
}

std::string AsciiDigits(const std::string& text) {
    // Code page 932: ０..９ are 82 4F..82 58, ． is 81 44.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = Cp932CharLen(text, i);
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const unsigned char trail = len == 2 ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (lead == 0x82 && trail >= 0x4F && trail <= 0x58)
            out += static_cast<char>('0' + (trail - 0x4F));
        else if (lead == 0x81 && trail == 0x44)
            out += '.';
        else
            out.append(text, i, len);
        i += len;
    }
    return out;
}

}  // namespace quorlin
