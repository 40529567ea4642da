// The settings record and its INI file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/QuorlinDestInfoUnit.h"
#include "settings/QuorlinDicGroupUnit.h"
#include "settings/QuorlinSettingFields.h"

namespace quorlin {

class OsPort;
class IniFile;

// The section of the settings file that changes and adds web searches, one line per function
// key: "F1" to "F12".
constexpr const char* kWebSearchSection = "WebSearch";
constexpr int kWebSearchKeyCount = 12;

// A [WebSearch] line: its function key (1 for F1) and its value.
struct WebSearchLine {
    int key;
    std::string value;
};

// The word history keeps at most this many entries (the word box's list; `History` holds them).
constexpr std::size_t kMaxHistory = 30;

// The error SaveToIni raises: "%s に書き込めません" with the file's path (the message in code
// page 932, the path converted to it for the box).
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(const std::string& message) : std::runtime_error(message) {}
};

class TQuorlinIniData {
public:
    explicit TQuorlinIniData(OsPort& port);
    TQuorlinIniData(const TQuorlinIniData&) = delete;
    TQuorlinIniData& operator=(const TQuorlinIniData&) = delete;

    // The scalar settings of [Quorlin], with their defaults: one field per row of
    // QuorlinSettingFields.h, where a new setting is added.
#define QUORLIN_DECLARE_FIELD(shape, name, value) Setting##shape##Type name = value;
#define QUORLIN_DECLARE_SHOWN(shape, name, value, page, control) Setting##shape##Type name = value;
#define QUORLIN_DECLARE_NOTHING()
    QUORLIN_SETTING_FIELDS(QUORLIN_DECLARE_FIELD, QUORLIN_DECLARE_SHOWN, QUORLIN_DECLARE_NOTHING)
#undef QUORLIN_DECLARE_FIELD
#undef QUORLIN_DECLARE_SHOWN
#undef QUORLIN_DECLARE_NOTHING

    // The lists and the win.ini state, read and written by their own code.
    TQuorlinDestInfoStrings Dictionaries;
    std::vector<std::string> ActivateAppList;  // "hotkey text=caption" lines
    TQuorlinDicGroups DicGroups;
    std::uint8_t Compati95 = 1;

    void CopyFrom(const TQuorlinIniData& source);
    // The settings file: the executable's path with ".ini"; when that file does not exist and
    // the executable's folder cannot be written, the same name in "%APPDATA%\Quorlin\". A path
    // in UTF-8, as the port's file calls take it.
    std::string IniFileName() const;
    void LoadFromIni();
    void SaveToIni() const;  // throws IniWriteError
    // The settings file's [WebSearch] lines with a value, in key order, read as LoadFromIni
    // reads the file (a Unicode file in code page 932).
    std::vector<WebSearchLine> ReadWebSearchLines() const;

private:
    // The file's text with the record written into it; `history` is the History value as the
    // text holds it.
    std::string WriteRecord(const std::string& fileText, const std::string& history) const;

    OsPort& port_;
};

// One scalar setting as the file holds it; exactly one member pointer is set, none for the row
// that stands for the [ActivateAppHotKey] section.
enum class SettingShape { Bool, Msec, Int, Text, Legacy, AppList };
struct SettingField {
    const char* key;
    SettingShape shape;
    bool TQuorlinIniData::*boolean;
    std::int32_t TQuorlinIniData::*integer;  // Msec and Int
    std::string TQuorlinIniData::*text;      // Text and Legacy
};
// The rows of QuorlinSettingFields.h, in the file's order.
struct SettingFieldTable {
    const SettingField* begin() const;
    const SettingField* end() const;
};
constexpr SettingFieldTable kSettingFields{};

// The [WebSearch] lines with a value of a settings file's text, in key order.
std::vector<WebSearchLine> WebSearchLinesOf(const IniFile& ini);

// Name and value parts of an ActivateAppList line ("name=value").
std::string ListLineName(const std::string& line);
std::string ListLineValue(const std::string& line);

}  // namespace quorlin
