#include "common/PathText.h"

namespace quorlin {

std::size_t PathNameStart(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string::npos ? 0 : last + 1;
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const std::size_t nameStart = PathNameStart(path);
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart) return path.substr(0, dot) + ext;
    return path + ext;
}

std::string ExtractFileDir(const std::string& path) {
    std::size_t start = PathNameStart(path);
    if (start > 0 && (path[start - 1] == '\\' || path[start - 1] == '/')) --start;
    return path.substr(0, start);
}

std::string ExtractFileName(const std::string& path) { return path.substr(PathNameStart(path)); }

}  // namespace quorlin
