#include "dialogs/pages/PageSupport.h"

#include <algorithm>

#include "common/Cp932Bytes.h"

namespace quorlin {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string TrimControls(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(text[begin])) ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool AnyDuplicateIgnoringCase(OsPort& port, const std::vector<std::string>& texts) {
    // A few dozen texts at most: every pair is compared.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (port.CompareStringIgnoringCase(texts[i], texts[j]) == 0) return true;
    return false;
}

}  // namespace quorlin
