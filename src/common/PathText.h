// File path texts (code page 932 bytes). Both '\' and '/' separate folders; a backslash that is
// the trail byte of a double-byte character is not a separator.
#pragma once

#include <string>

namespace quorlin {

// Position just after the last separator (0 when there is none).
std::size_t PathNameStart(const std::string& path);
// The path with the extension of its last component replaced by `ext` (".ini"); a name without
// extension gets `ext` appended. A dot in a folder name is not an extension.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// The folder part without its trailing separator, and the name part.
std::string ExtractFileDir(const std::string& path);
std::string ExtractFileName(const std::string& path);

}  // namespace quorlin
