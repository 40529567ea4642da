// Which of the clipboard's formats a copy of its contents holds: the rules of the port's
// SaveClipboard, apart from the system calls that read the data and convert the text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "port/ClipboardSnapshot.h"

namespace quorlin {

// Whether a format's data can be copied and put back as bytes: global memory, not a bitmap,
// palette or metafile handle (nor a metafile picture, which holds one), not drawn by its owner,
// not private data only its owner can free, and not the object linking library's record of the
// program that copied (its live data object, gone once that program's contents are replaced).
// `registeredName` is the name of a registered format (0xC000 and above), empty otherwise.
bool IsCopiedFormat(std::uint32_t format, const std::string& registeredName);

// What the system makes of the text form `from` as the text form `format` with the locale
// `locale` (as CF_LOCALE holds it): the bytes with their NUL. False when that is not known.
using MakeTextForm = std::function<bool(const ClipboardFormatData& from, std::uint32_t format,
                                        std::uint32_t locale, std::string& made)>;

// Leaves out the text forms (CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT) that are byte for byte what
// the system makes from the first text form with the locale of CF_LOCALE: once the first one is
// back, the system makes them again the same way. A form that differs (bytes a program put there
// in its own code page, data after the NUL) is kept. Without CF_LOCALE everything is kept.
void LeaveOutMadeTextForms(std::vector<ClipboardFormatData>& formats, const MakeTextForm& make);

}  // namespace quorlin
