// Percent-encoding for web search URLs.
#include "common/UrlEncode.h"

#include "text/Cp932Bytes.h"

namespace quorlin {

std::string UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    auto percent = [&](unsigned char c) {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsCp932LeadByte(c)) {
            percent(c);
            if (i + 1 < text.size()) percent(static_cast<unsigned char>(text[++i]));
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '*' || c == '-' || c == '.' || c == '@' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            percent(c);
        }
    }
    return out;
}

}  // namespace quorlin
