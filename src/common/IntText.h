// Integer texts as the settings file and the destination records use them.
#pragma once

#include <cstdint>
#include <string>

namespace quorlin {

// Decimal with an optional minus sign; "0x"/"0X" followed by hex digits (text longer than two
// characters) and "$" followed by hex digits are hexadecimal. False for anything else or a value
// outside the 32-bit signed range (hexadecimal texts up to FFFFFFFF wrap into it).
bool TryStrToInt(const std::string& text, std::int32_t& value);
std::int32_t StrToIntDef(const std::string& text, std::int32_t defaultValue);
// A window handle as stored: unsigned decimal (0 to 4294967295). False for anything else.
bool TryStrToHandle(const std::string& text, std::uint64_t& value);

}  // namespace quorlin
