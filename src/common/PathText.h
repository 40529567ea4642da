// File path texts (UTF-8, as the port gives and takes them). Both '\' and '/' separate folders;
// in UTF-8 neither byte occurs inside a multi-byte character, so every one is a separator.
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
