#include "settings/PackageFolder.h"

#include <cstddef>
#include <vector>

namespace quorlin {

namespace {

bool EqualsAsciiNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

bool IsWinGetPackagePath(const std::string& exePath) {
    // The folders of the path, without the file name (the last part).
    std::vector<std::string> parts(1);
    for (const char c : exePath) {
        if (c == '\\' || c == '/') {
            if (!parts.back().empty()) parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    for (std::size_t i = 0; i + 2 < parts.size(); ++i) {
        if (!EqualsAsciiNoCase(parts[i], "WinGet")) continue;
        // "Packages", the package's own folder, then at least the file itself.
        if (EqualsAsciiNoCase(parts[i + 1], "Packages") && i + 3 < parts.size()) return true;
        // The command alias: a link straight in "Links", for the case that the path names it.
        if (EqualsAsciiNoCase(parts[i + 1], "Links") && i + 3 == parts.size()) return true;
    }
    return false;
}

}  // namespace quorlin
