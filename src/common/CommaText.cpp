#include "common/CommaText.h"

namespace quorlin {

namespace {

// A trail byte is never 0..32, a double quote or a comma (trail bytes are 0x40..0xFC, and a lead
// byte before any other byte stands alone), so scanning bytes for these characters finds exactly
// the characters and never splits a double-byte character.

bool IsBlankOrControl(unsigned char c) { return c <= 32; }  // 0..32

bool IsSkippable(unsigned char c) { return c >= 1 && c <= 32; }  // 1..32

// Whether the item must be written in double quotes: it holds a byte 0..32, a quote or a comma.
bool NeedsQuotes(const std::string& item) {
    for (const char ch : item) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (IsBlankOrControl(c) || c == '"' || c == ',') return true;
    }
    return false;
}

void AppendQuoted(std::string& out, const std::string& item) {
    out += '"';
    std::size_t pos = 0;
    for (;;) {
        const std::size_t quote = item.find('"', pos);
        if (quote == std::string::npos) break;
        out.append(item, pos, quote + 1 - pos);
        out += '"';  // an inner quote is doubled
        pos = quote + 1;
    }
    out.append(item, pos, std::string::npos);
    out += '"';
}

void SkipBlanks(const std::string& text, std::size_t& pos) {
    while (pos < text.size() && IsSkippable(static_cast<unsigned char>(text[pos]))) ++pos;
}

}  // namespace

std::string PackCommaText(const std::vector<std::string>& items) {
    if (items.empty()) return std::string();
    if (items.size() == 1 && items[0].empty()) return "\"\"";
    std::size_t size = items.size();
    for (const std::string& item : items) size += item.size() + 2;
    std::string out;
    out.reserve(size);
    for (std::size_t n = 0; n < items.size(); ++n) {
        if (n > 0) out += ',';
        if (NeedsQuotes(items[n]))
            AppendQuoted(out, items[n]);
        else
            out += items[n];
    }
    return out;
}

std::vector<std::string> UnpackCommaText(const std::string& text) {
    std::vector<std::string> items;
    items.reserve(8);  // the records hold eight fields
    const std::size_t n = text.size();
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    // A NUL byte outside quotes ends the text, as it ends a C string; without this rule an
    // unquoted NUL would neither start an item nor be skipped.
    while (pos < n && text[pos] != '\0') {
        items.emplace_back();
        std::string& item = items.back();
        if (text[pos] == '"') {
            ++pos;
            for (;;) {
                const std::size_t quote = text.find('"', pos);
                if (quote == std::string::npos) {  // no closing quote: the item runs to the end
                    item.append(text, pos, std::string::npos);
                    pos = n;
                    break;
                }
                item.append(text, pos, quote - pos);
                if (quote + 1 < n && text[quote + 1] == '"') {  // a doubled quote gives one
                    item += '"';
                    pos = quote + 2;
                    continue;
                }
                pos = quote + 1;  // the closing quote
                break;
            }
        } else {
            const std::size_t start = pos;
            while (pos < n) {
                const unsigned char c = static_cast<unsigned char>(text[pos]);
                if (IsBlankOrControl(c) || c == ',') break;
                ++pos;
            }
            item.assign(text, start, pos - start);
        }
        SkipBlanks(text, pos);
        if (pos < n && text[pos] == ',') {
            ++pos;
            SkipBlanks(text, pos);
        }
    }
    return items;
}

}  // namespace quorlin
