/*
 * Turns whole strings into 32-bit integers or unsigned handle values by way of two digit parsers
 * that accumulate in 64 bits. The signed reader picks the hexadecimal or decimal parser from the
 * prefix, while the handle reader goes straight to the decimal one. A failed parse returns false
 * and leaves the caller's value untouched.
 */
#include "common/IntText.h"

namespace quorlin {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits from `start` to the end, at least one, value at most FFFFFFFF.
bool ParseHex(const std::string& text, std::size_t start, std::uint32_t& value) {
    if (start >= text.size()) return false;
    std::uint64_t v = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint64_t>(d);
        // Checking after each digit keeps v within 32 bits before the next multiplication, so a
        // text of any length cannot overflow the 64-bit sum.
        if (v > 0xFFFFFFFFull) return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

// Decimal digits from `start` to the end, at least one, value at most `limit`.
bool ParseDecimal(const std::string& text, std::size_t start, std::uint64_t limit,
                  std::uint64_t& value) {
    if (start >= text.size()) return false;
    std::uint64_t v = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > limit) return false;
    }
    value = v;
    return true;
}

}  // namespace

bool TryStrToInt(const std::string& text, std::int32_t& value) {
    if (text.empty()) return false;
    // A bare "0x" fails the length test and is then refused as decimal at the x; a bare "$" is
    // refused by ParseHex for lack of digits.
    if (text[0] == '$' || (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) {
        std::uint32_t hex = 0;
        if (!ParseHex(text, text[0] == '$' ? 1 : 2, hex)) return false;
        value = static_cast<std::int32_t>(hex);  // 80000000..FFFFFFFF wrap to negative values
        return true;
    }
    const bool negative = text[0] == '-';
    std::uint64_t magnitude = 0;
    if (!ParseDecimal(text, negative ? 1 : 0, negative ? 2147483648ull : 2147483647ull, magnitude))
        return false;
    // The magnitude of "-2147483648" does not fit in 32 signed bits, so it is negated in 64 bits
    // before narrowing.
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return true;
}

std::int32_t StrToIntDef(const std::string& text, std::int32_t defaultValue) {
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool TryStrToHandle(const std::string& text, std::uint64_t& value) {
    return ParseDecimal(text, 0, 4294967295ull, value);
}

}  // namespace quorlin
