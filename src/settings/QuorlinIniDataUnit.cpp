#include "settings/QuorlinIniDataUnit.h"

#include <cstdio>
#include <unordered_map>
#include <utility>

#include "common/CommaText.h"
#include "common/IntText.h"
#include "common/PathText.h"
#include "common/QuorlinMiscUnit.h"
#include "port/OsPort.h"
#include "settings/IniFile.h"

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

std::string IntText(std::int32_t value) { return std::to_string(value); }

class Reader {
public:
    explicit Reader(const TIniFile& ini) : ini_(ini) {}
    void Int(const char* key, std::int32_t& field) const {
        std::string text;
        std::int32_t value = 0;
        if (ini_.ReadValue(kMainSection, key, text) && TryStrToInt(text, value)) field = value;
    }
    void Bool(const char* key, bool& field) const {
        std::int32_t value = field ? 1 : 0;
        Int(key, value);
        field = value != 0;
    }
    void String(const char* key, std::string& field) const {
        std::string text;
        if (ini_.ReadValue(kMainSection, key, text)) field = text;
    }

private:
    const TIniFile& ini_;
};

class Writer {
public:
    explicit Writer(TIniFile& ini) : ini_(ini) {}
    void Int(const char* key, std::int32_t value) { ini_.WriteString(kMainSection, key, IntText(value)); }
    void Bool(const char* key, bool value) { ini_.WriteString(kMainSection, key, value ? "1" : "0"); }
    void String(const char* key, const std::string& value) { ini_.WriteString(kMainSection, key, value); }

private:
    TIniFile& ini_;
};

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
    if (port.FileExists(beside.path)) return beside;
    const std::string folder = ExtractFileDir(exe);
    if (folder.empty() || port.IsFolderWritable(folder)) return beside;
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

TQuorlinIniData::TQuorlinIniData(OsPort& port) : port_(port) {}

void TQuorlinIniData::CopyFrom(const TQuorlinIniData& source) {
    if (&source == this) return;
    StartDelay = source.StartDelay;
    SendInterval = source.SendInterval;
    X = source.X;
    Y = source.Y;
    StayOnTop = source.StayOnTop;
    SendHotKey = source.SendHotKey;
    ActivateHotKey = source.ActivateHotKey;
    NextDicHotKey = source.NextDicHotKey;
    PrevDicHotKey = source.PrevDicHotKey;
    ActivateAppHotKey = source.ActivateAppHotKey;
    DetectClipboardChange = source.DetectClipboardChange;
    AddSlashForCobuildEdict = source.AddSlashForCobuildEdict;
    ActivateAppBeforeSending = source.ActivateAppBeforeSending;
    SetFocusToTextOnCobuildEdict = source.SetFocusToTextOnCobuildEdict;
    SetFocusToTextOnSrd = source.SetFocusToTextOnSrd;
    ActivateDicAfterward = source.ActivateDicAfterward;
    ChangeEnterFor1stDic = source.ChangeEnterFor1stDic;
    CloseSrdNotFoundDlg = source.CloseSrdNotFoundDlg;
    ActivateAppCaption = source.ActivateAppCaption;
    NoEnterToPDIC = source.NoEnterToPDIC;
    FontName = source.FontName;
    FontSize = source.FontSize;
    History = source.History;
    ActiveGroup = source.ActiveGroup;
    ShowGroupCombo = source.ShowGroupCombo;
    Width = source.Width;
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
    const TIniFile ini(std::move(bytes));
    const Reader r(ini);

    r.Int("X", X);
    r.Int("Y", Y);
    r.Int("Width", Width);
    r.Bool("StayOnTop", StayOnTop);
    r.Int("StartDelay", StartDelay);
    r.Int("SendInterval", SendInterval);
    r.String("SendHotKey", SendHotKey);
    r.String("ActivateHotKey", ActivateHotKey);
    r.String("NextDicHotKey", NextDicHotKey);
    r.String("PrevDicHotKey", PrevDicHotKey);
    r.String("ActivateAppHotKey", ActivateAppHotKey);
    r.String("ActivateAppCaption", ActivateAppCaption);

    ActivateAppList.clear();
    const std::vector<std::string> appKeys = ini.ReadKeys(kActivateAppSection);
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

    r.Bool("DetectClipboardChange", DetectClipboardChange);
    r.Bool("AddSlashForCobuildEdict", AddSlashForCobuildEdict);
    r.Bool("ActivateAppBeforeSending", ActivateAppBeforeSending);
    r.Bool("SetFocusToTextOnCobuildEdict", SetFocusToTextOnCobuildEdict);
    r.Bool("SetFocusToTextOnSrd", SetFocusToTextOnSrd);
    r.Bool("ActivateDicAfterward", ActivateDicAfterward);
    r.Bool("ChangeEnterFor1stDic", ChangeEnterFor1stDic);
    r.Bool("CloseSrdNotFoundDlg", CloseSrdNotFoundDlg);
    r.Bool("NoEnterToPDIC", NoEnterToPDIC);
    r.String("FontName", FontName);
    r.Int("FontSize", FontSize);
    r.String("History", History);
    r.Int("ActiveGroup", ActiveGroup);
    r.Bool("ShowGroupCombo", ShowGroupCombo);

    DicGroups.Clear();
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n) {
        std::string text = ini.ReadString(kDicGroupsSection, std::to_string(n), std::string());
        if (text.empty()) text = DefaultGroupName(n);
        DicGroups.Items(n).Text = text;
    }

    Dictionaries.Clear();
    for (const std::string& key : ini.ReadKeys(kDictionariesSection)) {
        const std::string text = ini.ReadString(kDictionariesSection, key, std::string());
        if (text.empty()) continue;
        Dictionaries.Add(text);
        Dictionaries.Items(Dictionaries.Count() - 1).SetHandle("0");
    }

    if (GetWindowsKind(port_) == wkWin98) {
        const std::string state =
            port_.GetProfileString(kCompatSection, kCompatKey, std::string(), kCompatValueBytes);
        Compati95 = state == kCompatValue ? 0 : 1;
    } else {
        Compati95 = 2;
    }
}

void TQuorlinIniData::SaveToIni() const {
    const IniLocation where = LocateIniFile(port_);
    const std::string& path = where.path;
    const TIniWriteError failure(path + " に書き込めません");

    // The new content is built from the file's current bytes, so that whatever the record does
    // not own stays as it is; the file is then replaced in one step.
    std::string bytes;
    if (port_.FileExists(path) && !port_.ReadFile(path, bytes)) throw failure;
    TIniFile ini(std::move(bytes));
    Writer w(ini);

    w.Int("X", X);
    w.Int("Y", Y);
    w.Int("Width", Width);
    w.Bool("StayOnTop", StayOnTop);
    w.Int("StartDelay", StartDelay);
    w.Int("SendInterval", SendInterval);
    w.String("SendHotKey", SendHotKey);
    w.String("ActivateHotKey", ActivateHotKey);
    w.String("NextDicHotKey", NextDicHotKey);
    w.String("PrevDicHotKey", PrevDicHotKey);
    w.String("ActivateAppHotKey", std::string());
    w.String("ActivateAppCaption", std::string());

    ini.EraseSection(kActivateAppSection);
    std::unordered_map<std::string, std::string> firstValue;  // folded name -> value
    for (const std::string& line : ActivateAppList)
        firstValue.emplace(FoldAsciiCase(ListLineName(line)), ListLineValue(line));
    for (const std::string& line : ActivateAppList) {
        const std::string name = ListLineName(line);
        if (name.empty()) continue;  // a line without a name has no key to go under
        ini.WriteString(kActivateAppSection, name, firstValue[FoldAsciiCase(name)]);
    }

    w.Bool("DetectClipboardChange", DetectClipboardChange);
    w.Bool("AddSlashForCobuildEdict", AddSlashForCobuildEdict);
    w.Bool("ActivateAppBeforeSending", ActivateAppBeforeSending);
    w.Bool("SetFocusToTextOnCobuildEdict", SetFocusToTextOnCobuildEdict);
    w.Bool("SetFocusToTextOnSrd", SetFocusToTextOnSrd);
    w.Bool("ActivateDicAfterward", ActivateDicAfterward);
    w.Bool("ChangeEnterFor1stDic", ChangeEnterFor1stDic);
    w.Bool("CloseSrdNotFoundDlg", CloseSrdNotFoundDlg);
    w.Bool("NoEnterToPDIC", NoEnterToPDIC);
    w.String("FontName", FontName);
    w.Int("FontSize", FontSize);
    w.String("History", History);
    w.Int("ActiveGroup", ActiveGroup);
    w.Bool("ShowGroupCombo", ShowGroupCombo);

    ini.EraseSection(kDictionariesSection);
    for (int i = 0; i < Dictionaries.Count(); ++i)
        ini.WriteString(kDictionariesSection, std::to_string(i), Dictionaries.Items(i).Text);

    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n)
        ini.WriteString(kDicGroupsSection, std::to_string(n), DicGroups.Items(n).Text);

    if (where.inAppData) port_.CreateFolder(ExtractFileDir(path));
    if (!port_.ReplaceFile(path, ini.Serialize())) throw failure;

    if (GetWindowsKind(port_) == wkWin98) {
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
