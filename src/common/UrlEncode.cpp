/*
 * Builds URL text from raw bytes, with one shared helper writing each escaped byte as a percent
 * sign and two uppercase hex digits. Words are encoded either as code page 932 or as UTF-8, and
 * the two encoders leave different punctuation unescaped. File paths get a lighter escaping and a
 * file scheme prefix.
 */
#include "common/UrlEncode.h"

#include "text/Cp932Bytes.h"

namespace quorlin {

void AppendPercentEncoded(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

bool IsUrlUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

std::string UrlEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsCp932LeadByte(c)) {
            AppendPercentEncoded(out, c);
            // The trail byte is escaped even when it is an ASCII letter, so the bytes 83 41 become
            // "%83%41"; a lead byte at the very end is escaped alone.
            if (i + 1 < text.size()) AppendPercentEncoded(out, static_cast<unsigned char>(text[++i]));
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '*' || c == '-' || c == '.' || c == '@' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            AppendPercentEncoded(out, c);
        }
    }
    return out;
}

std::string PercentEncodeUtf8(const std::string& utf8, bool blankAsPlus) {
    std::string out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (IsUrlUnreserved(c))
            out += ch;
        else if (c == ' ' && blankAsPlus)
            out += '+';
        else
            AppendPercentEncoded(out, c);
    }
    return out;
}

std::string FileUrl(const std::string& path) {
    std::string url;
    url.reserve(path.size() + 8);
    for (char ch : path) {
        // A percent sign in the path is escaped too, so that a name holding "%20" is not read as a
        // blank.
        if (ch == '\\')
            url += '/';
        else if (ch == ' ' || ch == '#' || ch == '%' || ch == '?')
            AppendPercentEncoded(url, static_cast<unsigned char>(ch));
        else
            url += ch;
    }
    return (url.compare(0, 2, "//") == 0 ? "file:" : "file:///") + url;
}

}  // namespace quorlin
