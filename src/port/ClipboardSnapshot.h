// The clipboard's contents as the port copies and puts them back, and the clipboard format
// numbers and names the core and the adapters share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin {

// One format of the clipboard's contents and its data. Standard formats are known by their
// number; a registered format is known by its name (its number is valid only in this session).
struct ClipboardFormatData {
    std::uint32_t format = 0;  // the number (for a registered format: as it was read)
    std::string name;          // a registered format's name in UTF-8; empty for a standard one
    std::string bytes;         // the data, as many bytes as the clipboard held
    bool operator==(const ClipboardFormatData& o) const {
        return format == o.format && name == o.name && bytes == o.bytes;
    }
};

// The clipboard's contents as read at one moment, in the clipboard's order of formats.
struct ClipboardSnapshot {
    std::vector<ClipboardFormatData> formats;
    bool operator==(const ClipboardSnapshot& o) const { return formats == o.formats; }
};

// Standard clipboard format numbers (values as on Windows).
namespace cf {
constexpr std::uint32_t TEXT = 1;
constexpr std::uint32_t BITMAP = 2;
constexpr std::uint32_t DIB = 8;
constexpr std::uint32_t OEMTEXT = 7;
constexpr std::uint32_t UNICODETEXT = 13;
constexpr std::uint32_t HDROP = 15;
constexpr std::uint32_t LOCALE = 16;
constexpr std::uint32_t DIBV5 = 17;
}  // namespace cf

// The registered formats that keep a clipboard's contents out of other programs' records:
// monitoring tools skip contents that carry the first (whatever its data); the clipboard history
// and the cloud clipboard skip contents whose second and third hold the DWORD 0.
constexpr const char* kExcludeFromMonitorFormat = "ExcludeClipboardContentFromMonitorProcessing";
constexpr const char* kClipboardHistoryFormat = "CanIncludeInClipboardHistory";
constexpr const char* kCloudClipboardFormat = "CanUploadToCloudClipboard";

}  // namespace quorlin
