/*
 * Decides which clipboard formats a snapshot keeps, in two independent steps. One judges a single
 * format by its number or registered name, without its data; the other takes a list already read
 * and drops text forms that can be derived again. Conversion is left to the caller's function, so
 * no system call is made here.
 */
#include "port/ClipboardForms.h"

#include <cstring>
#include <utility>

namespace quorlin {

namespace {

// Format numbers as on Windows.
constexpr std::uint32_t kMetafilePict = 3, kPalette = 9, kEnhMetafile = 14, kOwnerDisplay = 0x80,
                        kDspBitmap = 0x82, kDspMetafilePict = 0x83, kDspEnhMetafile = 0x8E,
                        kPrivateFirst = 0x200, kPrivateLast = 0x2FF, kGdiObjFirst = 0x300,
                        kGdiObjLast = 0x3FF, kRegisteredFirst = 0xC000;

bool IsTextForm(const ClipboardFormatData& f) {
    return f.name.empty() &&
           (f.format == cf::UNICODETEXT || f.format == cf::TEXT || f.format == cf::OEMTEXT);
}

}  // namespace

bool IsCopiedFormat(std::uint32_t format, const std::string& registeredName) {
    switch (format) {
    case cf::BITMAP:
    case kMetafilePict:
    case kPalette:
    case kEnhMetafile:
    case kOwnerDisplay:
    case kDspBitmap:
    case kDspMetafilePict:
    case kDspEnhMetafile:
        return false;
    default:
        break;
    }
    if (format >= kPrivateFirst && format <= kPrivateLast) return false;
    if (format >= kGdiObjFirst && format <= kGdiObjLast) return false;
    if (format >= kRegisteredFirst) {
        // Known across processes by its name only.
        if (registeredName.empty()) return false;
        return registeredName != "DataObject" && registeredName != "Ole Private Data" &&
               registeredName != "Wine Marshalled DataObject";
    }
    // DIB (8) and DIBV5 (17) end here, so a picture can still be kept as bytes although BITMAP (2)
    // is refused.
    return true;
}

void LeaveOutMadeTextForms(std::vector<ClipboardFormatData>& formats, const MakeTextForm& make) {
    std::uint32_t locale = 0;
    const ClipboardFormatData* first = nullptr;
    for (const ClipboardFormatData& f : formats) {
        if (f.name.empty() && f.format == cf::LOCALE && f.bytes.size() >= 4)
            std::memcpy(&locale, f.bytes.data(), 4);  // an LCID, little-endian as on Windows
        if (!first && IsTextForm(f)) first = &f;
    }
    // A LOCALE entry shorter than 4 bytes leaves the locale 0 and counts as none.
    if (!first || locale == 0) return;
    // A copy, because the loop below moves the strings out of the element `first` points to.
    const ClipboardFormatData original = *first;
    std::vector<ClipboardFormatData> kept;
    for (ClipboardFormatData& f : formats) {
        std::string made;
        // With 13, 16, 1, 7 in the list, 13 is the original; if only 1 matches its conversion, 13,
        // 16, 7 remain. A failed conversion keeps the form.
        const bool remade = IsTextForm(f) && f.format != original.format &&
                            make(original, f.format, locale, made) && made == f.bytes;
        if (!remade) kept.push_back(std::move(f));
    }
    formats.swap(kept);
}

}  // namespace quorlin
