// The fake desktop's conversions between code page 932 and UTF-8: the ranges that map to Unicode
// in one run, and a few kanji, enough for the tests' words. A character outside them becomes "?"
// in code page 932 (the system may choose a best fit instead; the tests don't rely on either).
#include <cstdint>

#include "common/CommaText.h"
#include "port/fake/FakeDesktop.h"

namespace quorlin {

namespace {

struct Run {
    std::uint16_t first, last;  // double-byte codes
    std::uint32_t unicode;      // code point of `first`
};

const Run kRuns[] = {
    {0x8140, 0x8140, 0x3000},  // ideographic space
    {0x815B, 0x815B, 0x30FC},  // prolonged sound mark
    {0x817B, 0x817B, 0xFF0B},  // full-width plus
    {0x824F, 0x8258, 0xFF10},  // full-width digits
    {0x8260, 0x8279, 0xFF21},  // full-width capital letters
    {0x8281, 0x829A, 0xFF41},  // full-width small letters
    {0x829F, 0x82F1, 0x3041},  // hiragana
    {0x8340, 0x837E, 0x30A1},  // katakana
    {0x8380, 0x8396, 0x30E0},
    {0x8970, 0x8970, 0x82F1},  // 英
    {0x8CEA, 0x8CEA, 0x8A9E},  // 語
    {0x8C9F, 0x8C9F, 0x691C},  // 検
    {0x8DF5, 0x8DF5, 0x7D22},  // 索
    {0x8EAB, 0x8EAB, 0x8F9E},  // 辞
    {0x8F91, 0x8F91, 0x66F8},  // 書
    {0x9196, 0x9196, 0x8D70},  // 走
    {0x93FA, 0x93FA, 0x65E5},  // 日
    {0x967B, 0x967B, 0x672C},  // 本
    {0x9861, 0x9861, 0x548C},  // 和
};

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The next code point of UTF-8 text; a broken sequence gives U+FFFD and skips one byte.
std::uint32_t NextCodePoint(const std::string& utf8, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3
                               : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char t = static_cast<unsigned char>(utf8[i + k]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (t & 0x3F);
    }
    i += length;
    return cp;
}

}  // namespace

std::size_t Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) units += NextCodePoint(utf8, i) > 0xFFFF ? 2 : 1;
    return units;
}

std::string FakeDesktop::Utf8ToCp932(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        if (cp >= 0xFF61 && cp <= 0xFF9F) {
            out += static_cast<char>(0xA1 + (cp - 0xFF61));
            continue;
        }
        bool found = false;
        for (const Run& r : kRuns) {
            if (cp >= r.unicode && cp <= r.unicode + (r.last - r.first)) {
                const std::uint16_t code = static_cast<std::uint16_t>(r.first + (cp - r.unicode));
                out += static_cast<char>(code >> 8);
                out += static_cast<char>(code & 0xFF);
                found = true;
                break;
            }
        }
        if (!found) out += '?';
    }
    return out;
}

std::string FakeDesktop::Cp932ToUtf8(const std::string& cp932) {
    std::string out;
    for (std::size_t i = 0; i < cp932.size();) {
        const unsigned char c = static_cast<unsigned char>(cp932[i]);
        const std::size_t length = Cp932CharLen(cp932, i);
        if (length == 2) {
            const std::uint16_t code =
                static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(cp932[i + 1]));
            std::uint32_t cp = 0xFFFD;
            for (const Run& r : kRuns)
                if (code >= r.first && code <= r.last) cp = r.unicode + (code - r.first);
            AppendUtf8(out, cp);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xA1 && c <= 0xDF) {
            AppendUtf8(out, 0xFF61 + (c - 0xA1));  // half-width katakana
        } else {
            AppendUtf8(out, 0xFFFD);
        }
        i += length;
    }
    return out;
}

}  // namespace quorlin
