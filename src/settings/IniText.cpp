#include "settings/IniText.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorlin {

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16LeMark[] = "\xFF\xFE";

using Span = std::pair<std::size_t, std::size_t>;  // [begin, end) of a line with its break

// Lines with their breaks, as the INI reader splits them (CR LF, CR or LF). `unit` is the size
// of a code unit: 1 for code page 932 and UTF-8, 2 for UTF-16.
std::vector<Span> SplitLines(std::string_view bytes, std::size_t unit) {
    std::vector<Span> lines;
    auto at = [&](std::size_t i) -> unsigned {
        if (unit == 1) return static_cast<unsigned char>(bytes[i]);
        return static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    const std::size_t end = bytes.size() - bytes.size() % unit;
    std::size_t start = 0, i = 0;
    while (i < end) {
        const unsigned c = at(i);
        i += unit;
        if (c == '\r' && i < end && at(i) == '\n') i += unit;
        if (c == '\r' || c == '\n') {
            lines.emplace_back(start, i);
            start = i;
        }
    }
    if (start < bytes.size()) lines.emplace_back(start, bytes.size());  // an odd last byte too
    return lines;
}

std::size_t UnitOf(TextEncoding encoding) { return encoding == TextEncoding::Utf16Le ? 2 : 1; }

const char* MarkOf(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? kUtf8Mark : encoding == TextEncoding::Utf16Le ? kUtf16LeMark : "";
}

}  // namespace

IniText::IniText(OsPort& port, std::string bytes) : port_(port) {
    if (bytes.compare(0, 3, kUtf8Mark) == 0)
        encoding_ = TextEncoding::Utf8;
    else if (bytes.compare(0, 2, kUtf16LeMark) == 0)
        encoding_ = TextEncoding::Utf16Le;
    if (encoding_ == TextEncoding::Cp932) {
        text_ = std::move(bytes);
        return;
    }
    original_ = bytes.substr(std::string_view(MarkOf(encoding_)).size());
    text_ = port_.TextToCp932(original_, encoding_);
}

std::string IniText::Encode(const std::string& cp932) const {
    if (encoding_ == TextEncoding::Cp932) return cp932;
    const std::size_t unit = UnitOf(encoding_);
    const std::string encoded = port_.Cp932ToText(cp932, encoding_);
    std::string out = MarkOf(encoding_);

    // Line breaks convert to line breaks and nothing else does, so the lines of a text and of
    // its conversion correspond one to one.
    const std::vector<Span> newLines = SplitLines(cp932, 1);
    const std::vector<Span> encodedLines = SplitLines(encoded, unit);
    const std::vector<Span> oldLines = SplitLines(text_, 1);
    const std::vector<Span> originalLines = SplitLines(original_, unit);
    if (newLines.size() != encodedLines.size() || oldLines.size() != originalLines.size())
        return out + encoded;

    // The file's lines by what they read as, each used once, in file order.
    std::unordered_map<std::string_view, std::deque<std::size_t>> byText;
    const std::string_view oldText(text_);
    for (std::size_t i = 0; i < oldLines.size(); ++i)
        byText[oldText.substr(oldLines[i].first, oldLines[i].second - oldLines[i].first)].push_back(i);

    out.reserve(out.size() + encoded.size());
    const std::string_view newText(cp932);
    for (std::size_t i = 0; i < newLines.size(); ++i) {
        const auto it = byText.find(newText.substr(newLines[i].first, newLines[i].second - newLines[i].first));
        const std::string* source = &encoded;
        Span span = encodedLines[i];
        if (it != byText.end() && !it->second.empty()) {
            // The line in the same place first, so that two lines that read alike keep their
            // own bytes also when a line before them changed.
            // (The candidates are in file order.)
            std::deque<std::size_t>& candidates = it->second;
            auto pick = std::lower_bound(candidates.begin(), candidates.end(), i);
            if (pick == candidates.end() || *pick != i) pick = candidates.begin();
            source = &original_;
            span = originalLines[*pick];
            candidates.erase(pick);
        }
        out.append(*source, span.first, span.second - span.first);
    }
    return out;
}

}  // namespace quorlin
