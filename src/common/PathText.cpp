/*
 * Splits paths and swaps extensions by plain string work, with no file access; the other functions
 * all cut at the position PathNameStart returns.
 */
#include "common/PathText.h"

#include "text/Cp932Bytes.h"

namespace quorlin {

std::size_t PathNameStart(const std::string& path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsCp932LeadByte(c) && i + 1 < path.size()) {
            ++i;  // the trail byte may be 0x5C, which is then no separator
        } else if (c == '\\' || c == '/' || c == ':') {
            start = i + 1;
        }
    }
    return start;
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const std::size_t nameStart = PathNameStart(path);
    // The last dot counts only at or after the name start: in "a.b/c" the dot is at 1 and the name
    // at 4, so ".ini" is appended.
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart) return path.substr(0, dot) + ext;
    return path + ext;
}

std::string ExtractFileDir(const std::string& path) {
    std::size_t start = PathNameStart(path);
    // Only one slash or backslash is dropped; a colon stays, so "C:name" gives "C:".
    if (start > 0 && (path[start - 1] == '\\' || path[start - 1] == '/')) --start;
    return path.substr(0, start);
}

std::string ExtractFileName(const std::string& path) { return path.substr(PathNameStart(path)); }

}  // namespace quorlin
