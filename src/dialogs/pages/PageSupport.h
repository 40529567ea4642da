// What the settings pages share: texts of more than one page and the byte helpers their
// handlers use. Internal to dialogs/.
#pragma once

#include <string>
#include <vector>

#include "port/OsPort.h"

namespace quorlin {

// The star of the 送信先 page's picker (also its text while no drag goes on).
inline constexpr const char* kStar = "★";

// Codes 0..32 removed at both ends (no second byte of a double-byte character is that low).
std::string TrimControls(const std::string& text);

// Whether two of the texts are the same when letter case is ignored, as the system's comparison
// in the user's locale ignores it (full-width and non-Latin letters too): the index of the later
// text of the first such pair, -1 when there is none.
int FirstDuplicateIgnoringCase(OsPort& port, const std::vector<std::string>& texts);

// Full-width digits and the full-width full stop (as an input method types them) in their
// ASCII forms; every other character unchanged. For the number edits.
std::string AsciiDigits(const std::string& text);

// The items of the 全般 page's font size box.
std::vector<std::string> FontSizeItems();

}  // namespace quorlin
