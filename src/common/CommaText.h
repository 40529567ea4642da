// Comma text: a list of byte strings packed into one string (code page 932, a double-byte
// character always counts as one character).
//
// Packing: items separated by ","; an item holding a byte 0..32, a double quote or a comma is
// written in double quotes with inner quotes doubled. One empty item packs to "\"\"".
// Unpacking: blanks and control characters (1..32) around items are skipped; a quoted item runs
// to the next undoubled quote (or the end); an unquoted item ends at a byte 0..32 or a comma.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/Cp932Bytes.h"  // the double-byte rules the packing follows

namespace quorlin {

std::string PackCommaText(const std::vector<std::string>& items);
std::vector<std::string> UnpackCommaText(const std::string& text);

}  // namespace quorlin
