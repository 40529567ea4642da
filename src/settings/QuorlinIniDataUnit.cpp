#include "settings/QuorlinIniDataUnit.h"

#include <cstdio>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "common/CommaText.h"
#include "common/IntText.h"
#include "common/PathText.h"
#include "common/QuorlinMiscUnit.h"
#include "text/Utf8Text.h"
#include "port/OsPort.h"
#include "settings/IniFile.h"
#include "settings/IniText.h"
#include "settings/PackageFolder.h"

namespace quorlin {

namespace {

const char* const kMainSection = "Quorlin";
const char* const kActivateAppSection = "ActivateAppHotKey";
const char* const kDictionariesSection = "Dictionaries";
const char* const kDicGroupsSection = "DicGroups";
const char* const kCompatSection = "Compatibility95";
const char* const kCompatKey = "Quorlin";
const char* const kCompatValue = "0x00000002";
constexpr std::size_t kCompatValueBytes = 63;  // read into a 64-byte buffer

using D = TQuorlinIniData;
using Shape = SettingShape;

constexpr SettingField BoolRow(const char* key, bool D::*f) {
    return {key, Shape::Bool, f, nullptr, nullptr};
}
constexpr SettingField MsecRow(const char* key, std::int32_t D::*f) {
    return {key, Shape::Msec, nullptr, f, nullptr};
}
constexpr SettingField IntRow(const char* key, std::int32_t D::*f) {
    return {key, Shape::Int, nullptr, f, nullptr};
}
constexpr SettingField TextRow(const char* key, std::string D::*f) {
    return {key, Shape::Text, nullptr, nullptr, f};
}
constexpr SettingField LegacyRow(const char* key, std::string D::*f) {
    return {key, Shape::Legacy, nullptr, nullptr, f};
}
constexpr SettingField AppListRow() { return {nullptr, Shape::AppList, nullptr, nullptr, nullptr}; }

#define QUORLIN_FIELD_ROW(shape, name, value) shape##Row(#name, &D::name),
#define QUORLIN_SHOWN_ROW(shape, name, value, page, control) shape##Row(#name, &D::name),
#define QUORLIN_APP_LIST_ROW() AppListRow(),
const SettingField kFieldRows[] = {
    QUORLIN_SETTING_FIELDS(QUORLIN_FIELD_ROW, QUORLIN_SHOWN_ROW, QUORLIN_APP_LIST_ROW)};
#undef QUORLIN_FIELD_ROW
#undef QUORLIN_SHOWN_ROW
#undef QUORLIN_APP_LIST_ROW

// The word history keeps every character of its words: in memory it is UTF-8. A file that can
// hold it in code page 932 stays code page 932; one that cannot is written as UTF-8 with a mark.
const char* const kHistoryKey = "History";
const char kUtf8Mark[] = "\xEF\xBB\xBF";
// Stands for the history in the code page 932 text of a Unicode file until the file's bytes
// are made, where it is replaced by the history in the file's encoding.
const char* const kHistoryStandIn = "<<QuorlinHistory-5b1e0c>>";

// A missing key or a value that is no integer leaves the field as it is.
void ReadField(const IniFile& ini, const SettingField& f, TQuorlinIniData& d) {
    std::string text;
    if (!ini.ReadValue(kMainSection, f.key, text)) return;
    std::int32_t value = 0;
    if (f.text)
        d.*f.text = text;
    else if (!TryStrToInt(text, value))
        return;
    else if (f.integer)
        d.*f.integer = value;
    else
        d.*f.boolean = value != 0;
}

// `history`: the History value as the file's text holds it.
void WriteField(IniFile& ini, const SettingField& f, const TQuorlinIniData& d,
                const std::string& history) {
    const std::string value = f.shape == Shape::Legacy ? std::string()
                              : f.text == &D::History  ? history
                              : f.text                 ? d.*f.text
                              : f.integer              ? std::to_string(d.*f.integer)
                                                       : std::string(d.*f.boolean ? "1" : "0");
    ini.WriteString(kMainSection, f.key, value);
}

void CopyField(const SettingField& f, const TQuorlinIniData& from, TQuorlinIniData& to) {
    if (f.text)
        to.*f.text = from.*f.text;
    else if (f.integer)
        to.*f.integer = from.*f.integer;
    else if (f.boolean)
        to.*f.boolean = from.*f.boolean;
}

// The file's bytes for its edited text: in `encoding` (a code page 932 file that now needs
// Unicode becomes UTF-8 with a mark), the history's stand-in replaced by the history itself.
std::string FileBytes(OsPort& port, const IniText& file, const std::string& text,
                      TextEncoding encoding, const std::string& standInText,
                      const std::string& historyUtf8) {
    if (encoding == file.Encoding() && encoding == TextEncoding::Cp932) return file.Encode(text);
    std::string out = encoding == file.Encoding()
                          ? file.Encode(text)
                          : std::string(kUtf8Mark) + port.Cp932ToText(text, encoding);
    // As WriteString writes a value: line breaks and NUL bytes become blanks.
    std::string history = historyUtf8;
    for (char& c : history)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    const std::string standIn = port.Cp932ToText(standInText, encoding);
    const std::size_t unit = encoding == TextEncoding::Utf16Le ? 2 : 1;
    for (std::size_t at = out.find(standIn); at != std::string::npos;
         at = out.find(standIn, at + 1)) {
        if (at % unit != 0) continue;  // both marks have an even length
        out.replace(at, standIn.size(), port.Utf8ToText(history, encoding));
        break;
    }
    return out;
}

// The list replaces its section where that stands, so that a save of a saved file changes
// nothing; of two lines with one name (letter case ignored) the first one's value is written.
void WriteActivateAppList(IniFile& ini, const std::vector<std::string>& list) {
    std::unordered_map<std::string, std::string> firstValue;  // folded name -> value
    for (const std::string& line : list)
        firstValue.emplace(FoldAsciiCase(ListLineName(line)), ListLineValue(line));
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& line : list) {
        const std::string name = ListLineName(line);
        if (name.empty()) continue;  // a line without a name has no key to go under
        entries.emplace_back(name, firstValue[FoldAsciiCase(name)]);
    }
    ini.ReplaceSection(kActivateAppSection, entries);
}

std::string DefaultGroupName(int slot) {
    if (slot == 0) return "すべての辞書";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "グループ%d", slot);
    return buffer;
}

// Where the settings file is, and whether it is the per-user fallback.
struct IniLocation {
    std::string path;
    bool inAppData = false;
};

IniLocation LocateIniFile(OsPort& port) {
    const std::string exe = port.GetModuleFileName();
    IniLocation beside{ChangeFileExt(exe, ".ini"), false};
    // A package folder of the Windows Package Manager goes with every upgrade: never beside.
    const bool replacedOnUpgrade = IsWinGetPackagePath(exe);
    if (!replacedOnUpgrade && port.FileExists(beside.path)) return beside;
    const std::string folder = ExtractFileDir(exe);
    if (folder.empty() || (!replacedOnUpgrade && port.IsFolderWritable(folder))) return beside;
    std::string appData = port.GetAppDataFolder();
    if (appData.empty()) return beside;
    // The folder's own separator style ('\' on Windows); '/' only for a path that uses no '\'.
    const char sep = appData.find('\\') == std::string::npos && appData.find('/') != std::string::npos
                         ? '/'
                         : '\\';
    if (appData.back() != '\\' && appData.back() != '/') appData += sep;
    return IniLocation{appData + "Quorlin" + sep + ExtractFileName(beside.path), true};
}

}  // namespace

std::string ListLineName(const std::string& line) {
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string ListLineValue(const std::string& line) {
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

const SettingField* SettingFieldTable::begin() const { return std::begin(kFieldRows); }
const SettingField* SettingFieldTable::end() const { return std::end(kFieldRows); }

TQuorlinIniData::TQuorlinIniData(OsPort& port) : port_(port) {}

void TQuorlinIniData::CopyFrom(const TQuorlinIniData& source) {
    if (&source == this) return;
    for (const SettingField& f : kFieldRows) CopyField(f, source, *this);
    Compati95 = source.Compati95;
    // Record by record, so that a record whose text holds a line break stays one record.
    Dictionaries.Assign(source.Dictionaries);
    ActivateAppList = source.ActivateAppList;
    DicGroups.Assign(source.DicGroups);
}

std::string TQuorlinIniData::IniFileName() const { return LocateIniFile(port_).path; }

void TQuorlinIniData::LoadFromIni() {
    std::string bytes;
    if (!port_.ReadFile(IniFileName(), bytes)) bytes.clear();  // a missing file reads as empty
    const IniText file(port_, std::move(bytes));
    const IniFile ini(file.Text());
    for (const SettingField& f : kFieldRows) {
        if (f.shape == Shape::AppList) break;
        ReadField(ini, f, *this);
    }

    ActivateAppList.clear();
    const std::vector<std::string> appKeys = ini.ReadKeys(kActivateAppSection, IniFile::kAllKeys);
    if (!appKeys.empty()) {
        std::unordered_map<std::string, std::size_t> lineOf;  // folded key -> line
        for (const std::string& key : appKeys) {
            const std::string value = ini.ReadString(kActivateAppSection, key, std::string());
            const std::string folded = FoldAsciiCase(key);
            const auto it = lineOf.find(folded);
            if (it != lineOf.end()) {
                ActivateAppList[it->second] = key + "=" + value;
            } else if (!value.empty()) {
                lineOf.emplace(folded, ActivateAppList.size());
                ActivateAppList.push_back(key + "=" + value);
            }
        }
    } else if (!ActivateAppHotKey.empty() && !ActivateAppCaption.empty()) {
        // The single hotkey of older files becomes the list's one line.
        ActivateAppList.push_back(ActivateAppHotKey + "=" + ActivateAppCaption);
    }

    bool afterAppList = false;
    for (const SettingField& f : kFieldRows) {
        if (afterAppList) ReadField(ini, f, *this);
        afterAppList = afterAppList || f.shape == Shape::AppList;
    }
    // The history in UTF-8: a Unicode file's own text, a code page 932 one converted.
    std::string history;
    if (ini.ReadValue(kMainSection, kHistoryKey, history)) {
        History = port_.Cp932ToUtf8(history);
        if (file.Encoding() != TextEncoding::Cp932) {
            // The same line read from the file's own text, when both readings agree on it (a
            // damaged heading may read differently in the two).
            const IniFile unicode(port_.TextToUtf8(file.Original(), file.Encoding()));
            const TextEncoding encoding = file.Encoding();
            std::string own;
            if (unicode.ReadValue(kMainSection, kHistoryKey, own) &&
                port_.TextToCp932(port_.Utf8ToText(own, encoding), encoding) == history)
                // Broken bytes become "?", as a conversion would make them.
                History = Utf8Repaired(own);
        }
    }

    DicGroups.Clear();
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n) {
        std::string text = ini.ReadString(kDicGroupsSection, std::to_string(n), std::string());
        if (text.empty()) text = DefaultGroupName(n);
        DicGroups.Items(n).Text = text;
    }

    Dictionaries.Clear();
    for (const std::string& key : ini.ReadKeys(kDictionariesSection, IniFile::kAllKeys)) {
        const std::string text = ini.ReadString(kDictionariesSection, key, std::string());
        if (text.empty()) continue;
        Dictionaries.Add(text);
        Dictionaries.Items(Dictionaries.Count() - 1).SetHandle("0");
    }

    if (GetWindowsKind(port_) == TWindowsKind::wkWin98) {
        const std::string state =
            port_.GetProfileString(kCompatSection, kCompatKey, std::string(), kCompatValueBytes);
        Compati95 = state == kCompatValue ? 0 : 1;
    } else {
        Compati95 = 2;
    }
}

std::vector<WebSearchLine> TQuorlinIniData::ReadWebSearchLines() const {
    std::string bytes;
    if (!port_.ReadFile(IniFileName(), bytes)) bytes.clear();  // a missing file reads as empty
    return WebSearchLinesOf(IniFile(IniText(port_, std::move(bytes)).Text()));
}

std::vector<WebSearchLine> WebSearchLinesOf(const IniFile& ini) {
    std::vector<WebSearchLine> lines;
    if (!ini.SectionExists(kWebSearchSection)) return lines;
    for (int n = 1; n <= kWebSearchKeyCount; ++n) {
        std::string value;
        if (ini.ReadValue(kWebSearchSection, "F" + std::to_string(n), value) && !value.empty())
            lines.push_back({n, value});
    }
    return lines;
}

std::string TQuorlinIniData::WriteRecord(const std::string& fileText,
                                         const std::string& history) const {
    IniFile ini(fileText);
    for (const SettingField& f : kFieldRows) {
        if (f.shape == Shape::AppList)
            WriteActivateAppList(ini, ActivateAppList);
        else
            WriteField(ini, f, *this, history);
    }

    // The destinations replace their section where that stands.
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(static_cast<std::size_t>(Dictionaries.Count()));
    for (int i = 0; i < Dictionaries.Count(); ++i)
        entries.emplace_back(std::to_string(i), Dictionaries.Items(i).Text);
    ini.ReplaceSection(kDictionariesSection, entries);

    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n)
        ini.WriteString(kDicGroupsSection, std::to_string(n), DicGroups.Items(n).Text);
    return ini.Serialize();
}

void TQuorlinIniData::SaveToIni() const {
    const IniLocation where = LocateIniFile(port_);
    const std::string& path = where.path;
    // The message is code page 932 like every box's text; a character of the path that code
    // page 932 lacks shows as the system's nearest one or "?".
    const IniWriteError failure(port_.Utf8ToCp932(path) + " に書き込めません");

    // The new content is built from the file's current bytes, so that whatever the record does
    // not own stays as it is; the file is then replaced in one step. A write-protected file is
    // left alone: its owner froze the settings on purpose.
    std::string bytes;
    if (port_.FileExists(path) && (port_.IsFileReadOnly(path) || !port_.ReadFile(path, bytes)))
        throw failure;
    const IniText file(port_, std::move(bytes));
    // A history that code page 932 cannot hold makes a code page 932 file a UTF-8 one.
    const std::string historyCp932 = port_.Utf8ToCp932(History);
    const bool historyFits = port_.Cp932ToUtf8(historyCp932) == History;
    const TextEncoding encoding = file.Encoding() != TextEncoding::Cp932 ? file.Encoding()
                                  : historyFits                         ? TextEncoding::Cp932
                                                                        : TextEncoding::Utf8;
    std::string text;
    std::string standIn;
    if (encoding == TextEncoding::Cp932) {
        text = WriteRecord(file.Text(), historyCp932);
    } else {
        // The stand-in must occur nowhere else in the text (the file or a setting may hold it),
        // so that exactly the History value is replaced.
        for (int n = 0;; ++n) {
            standIn = kHistoryStandIn;
            if (n > 0) standIn.insert(standIn.size() - 2, "-" + std::to_string(n));
            text = WriteRecord(file.Text(), standIn);
            const std::size_t first = text.find(standIn);
            if (first == std::string::npos || text.find(standIn, first + 1) == std::string::npos)
                break;
        }
    }

    if (where.inAppData) port_.CreateFolder(ExtractFileDir(path));
    if (!port_.ReplaceFile(path, FileBytes(port_, file, text, encoding, standIn, History)))
        throw failure;

    if (GetWindowsKind(port_) == TWindowsKind::wkWin98) {
        const std::string state =
            port_.GetProfileString(kCompatSection, kCompatKey, std::string(), kCompatValueBytes);
        if (Compati95 == 0 && state != kCompatValue) {
            const std::string value = kCompatValue;
            port_.WriteProfileString(kCompatSection, kCompatKey, &value);
        } else if (Compati95 == 1 && state == kCompatValue) {
            port_.WriteProfileString(kCompatSection, kCompatKey, nullptr);
        }
    }
}

}  // namespace quorlin
