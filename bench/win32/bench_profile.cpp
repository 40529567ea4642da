// Load and save of the settings file with 1, 100 and 1000 destinations and a full 2047-byte word
// history: our in-memory INI document against the same reads and writes done with
// GetPrivateProfileStringA / WritePrivateProfileStringA, one call per key. Console program; prints
// plain figures (with QUORLIN_BENCH_DETAIL=1 in the environment also where our time goes).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/IntText.h"
#include "port/OsPort.h"
#include "settings/IniFile.h"
#include "settings/QuorlinIniDataUnit.h"

// After the core's headers: their message constants share names with the <windows.h> macros.
// The adapter's header removes the generic-name macros that collide with the port's method names.
#include "port/win32/Win32Api.h"

#include "bench_common.h"

using namespace quorlin;

namespace {

// For settings text, which is code page 932. Paths go through PathWide instead, since the same
// bytes read as UTF-8 would give other characters.
std::wstring Wide(const std::string& s) { return fixture::FromCodePage(s, 932); }

std::string Narrow(const std::wstring& w) { return fixture::ToCodePage(w, 932); }

// Paths are UTF-8, as the port takes them.
std::wstring PathWide(const std::string& s) { return fixture::FromCodePage(s, CP_UTF8); }

std::string PathNarrow(const std::wstring& w) { return fixture::ToCodePage(w, CP_UTF8); }

// The port's file functions with the W API, as the program uses them; everything else is inert.
class FilePort : public OsPort {
public:
    // Must be set before a record loads or saves through this port: the settings file is
    // Quorlin.ini in this file's folder. No such program file has to exist.
    std::string moduleFileName;

    std::string GetModuleFileName() override { return moduleFileName; }
    std::string GetAppDataFolder() override { return std::string(); }
    // A folder of that name does not count as a file, and a failed query counts as absent.
    bool FileExists(const std::string& path) override {
        const DWORD a = GetFileAttributesW(PathWide(path).c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool IsFolderWritable(const std::string& folder) override {
        // Tries a real create instead of reading attributes. CREATE_NEW refuses an existing file,
        // so a probe file already there also gives false; the delete-on-close flag removes the new
        // one at CloseHandle.
        const std::wstring probe = PathWide(folder) + L"\\~probe.tmp";
        HANDLE f = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        CloseHandle(f);
        return true;
    }
    bool CreateFolder(const std::string& folder) override {
        // A folder that is already there counts as success. GetLastError is read only when the
        // create has failed, directly after it.
        return CreateDirectoryW(PathWide(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
    }
    // Changes bytes only after the whole file was read; on a failed open or read the caller's
    // string stays as it was.
    bool ReadFile(const std::string& path, std::string& bytes) override {
        HANDLE f = CreateFileW(PathWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        std::string content;
        LARGE_INTEGER size{};
        // The size only saves reallocations. The loop below reads to the end of the file whatever
        // the size query said.
        if (GetFileSizeEx(f, &size) && size.QuadPart > 0) content.reserve(static_cast<std::size_t>(size.QuadPart));
        char buffer[65536];
        bool ok = true;
        for (;;) {
            DWORD read = 0;
            // The leading :: picks the Win32 function; without it the name would mean this method.
            if (!::ReadFile(f, buffer, sizeof buffer, &read, nullptr)) {
                ok = false;
                break;
            }
            // A successful read of zero bytes marks the end of the file.
            if (read == 0) break;
            content.append(buffer, read);
        }
        CloseHandle(f);
        if (ok) bytes.swap(content);
        return ok;
    }
    // Writes the new contents to a second file in the same folder and then renames it over the
    // target, so a failure on the way leaves the old settings in place. The flush to disk is part
    // of the measured save time.
    bool ReplaceFile(const std::string& path, const std::string& bytes) override {
        const std::wstring target = PathWide(path);
        const std::wstring temp = target + L".tmp";
        HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        // The steps stop at the first failure. The flush comes before the rename so that the
        // target's name does not pass to data still waiting in the cache.
        bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size() && FlushFileBuffers(f);
        // CloseHandle stands first so that it runs even when ok is already false. The file was
        // opened without sharing, so it has to be closed before it can be moved.
        ok = CloseHandle(f) && ok;
        if (ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // Reached when the write, the close or the move failed: drops the partial copy and leaves
        // the target alone.
        DeleteFileW(temp.c_str());
        return false;
    }
    bool IsFileReadOnly(const std::string& path) override {
        const DWORD a = GetFileAttributesW(PathWide(path).c_str());
        // A file whose attributes cannot be read, for example because it does not exist, is
        // reported as not read-only.
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
    }
    // The benchmark's files are code page 932: no conversion is ever asked for.
    std::string TextToCp932(const std::string& bytes, TextEncoding) override { return bytes; }
    std::string Cp932ToText(const std::string& cp932, TextEncoding) override { return cp932; }
    std::string TextToUtf8(const std::string& bytes, TextEncoding) override { return bytes; }
    std::string Utf8ToText(const std::string& utf8, TextEncoding) override { return utf8; }
    bool GetVersion(OsVersion& out) override {
        out = OsVersion{2, 10, 0};  // an NT system: win.ini is left alone
        return true;
    }

    Wnd FindWindow(const std::string*, const std::string*) override { return 0; }
    Wnd FindWindowEx(Wnd, Wnd, const std::string*, const std::string*) override { return 0; }
    // Does not call the callback, as on a desktop without windows.
    void EnumWindows(const std::function<bool(Wnd)>&) override {}
    Wnd WindowFromPoint(Point) override { return 0; }
    Wnd GetParent(Wnd) override { return 0; }
    bool IsWindow(Wnd) override { return false; }
    bool IsWindowVisible(Wnd) override { return false; }
    bool IsIconic(Wnd) override { return false; }
    bool IsHungAppWindow(Wnd) override { return false; }
    bool IsWindowResponsive(Wnd, std::uint32_t) override { return false; }
    std::string GetWindowText(Wnd, std::size_t) override { return std::string(); }
    std::string GetClassName(Wnd, std::size_t) override { return std::string(); }
    bool GetWindowRect(Wnd, Rect&) override { return false; }
    bool GetNormalRect(Wnd, Rect&) override { return false; }
    bool ShowWindow(Wnd, int) override { return false; }
    bool SetTopmost(Wnd, bool) override { return false; }
    ThreadId GetWindowThreadId(Wnd, ProcessId& process) override {
        // Sets the output as well, so the caller does not read an uninitialised process id.
        process = 0;
        return 0;
    }
    ThreadId GetCurrentThreadId() override { return 0; }
    Wnd GetForegroundWindow() override { return 0; }
    bool SetForegroundWindow(Wnd) override { return false; }
    bool BringWindowToTop(Wnd) override { return false; }
    Wnd SetFocus(Wnd) override { return 0; }
    bool AttachThreadInput(ThreadId, ThreadId, bool) override { return false; }
    bool GetForegroundLockTimeout(std::uint32_t&) override { return false; }
    bool SetForegroundLockTimeout(std::uint32_t) override { return false; }
    bool PostMessage(Wnd, std::uint32_t, std::uintptr_t, std::intptr_t) override { return false; }
    bool SendMessageTimeout(Wnd, std::uint32_t, std::uintptr_t, std::intptr_t,
                            std::uint32_t) override {
        return false;
    }
    void KeybdEvent(std::uint8_t, std::uint8_t, std::uint32_t) override {}
    void MouseEvent(std::uint32_t, Point) override {}
    bool GetCursorPos(Point&) override { return false; }
    bool SetCursorPos(Point) override { return false; }
    std::uint32_t MapVirtualKey(std::uint32_t, std::uint32_t) override { return 0; }
    int GetSystemMetrics(int) override { return 0; }
    void Sleep(std::uint32_t) override {}
    std::string GetProfileString(const std::string&, const std::string&, const std::string& def,
                                 std::size_t) override {
        // Answers as if the key were absent, which keeps the real win.ini out of the measurement.
        return def;
    }
    bool WriteProfileString(const std::string&, const std::string&, const std::string*) override {
        return false;
    }
    std::string GetCommandLine() override { return std::string(); }
    int MessageBox(Wnd, const std::string&, const std::string&, std::uint32_t) override { return 0; }
    bool SetClipboardText(Wnd, const std::string&) override { return false; }
    bool GetClipboardText(Wnd, std::string&) override { return false; }
    Wnd SetClipboardViewer(Wnd) override { return 0; }
    bool ChangeClipboardChain(Wnd, Wnd) override { return false; }
    bool RegisterHotKey(Wnd, int, std::uint32_t, std::uint32_t) override { return false; }
    bool UnregisterHotKey(Wnd, int) override { return false; }
    std::uint16_t GlobalAddAtom(const std::string&) override { return 0; }
    std::string GlobalGetAtomName(std::uint16_t) override { return std::string(); }
    void GlobalDeleteAtom(std::uint16_t) override {}
    bool CreateNamedMutex(const std::string&, bool& existed) override {
        existed = false;
        return false;
    }
    void ReleaseNamedMutex() override {}
    bool DdePoke(const std::string&, const std::string&, const std::string&, const std::string&,
                 std::uint32_t) override {
        return false;
    }
    bool ShellOpen(Wnd, const std::string&, int) override { return false; }
    // The record keeps the word history in UTF-8.
    std::string Cp932ToUtf8(const std::string& cp932) override {
        // Goes through UTF-16, as Windows has no direct conversion between two code pages.
        // Utf8ToCp932 takes the same way back.
        return fixture::ToCodePage(Wide(cp932), CP_UTF8);
    }
    std::string Utf8ToCp932(const std::string& utf8) override {
        return Narrow(fixture::FromCodePage(utf8, CP_UTF8));
    }
    std::uint32_t GetClipboardSequenceNumber() override { return 0; }
    bool SaveClipboard(Wnd, ClipboardSnapshot&) override { return false; }
    bool RestoreClipboard(Wnd, const ClipboardSnapshot&, std::uint32_t) override { return false; }
    int CompareStringIgnoringCase(const std::string& a, const std::string& b) override {
        // CompareStringW returns 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL,
        // which is 2, turns that into -1, 0 or 1. The lengths are passed, so the comparison does
        // not stop at a null character.
        const std::wstring wa = Wide(a), wb = Wide(b);
        return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(),
                                static_cast<int>(wa.size()), wb.c_str(),
                                static_cast<int>(wb.size())) - CSTR_EQUAL;
    }
};

// --- The same load and save through the profile functions, one call per key ------------------

class Profile {
public:
    // The profile functions' A forms take the path in the ANSI code page (932 here).
    explicit Profile(const std::string& path) : path_(Narrow(PathWide(path))) {}

    std::string String(const char* section, const char* key, const std::string& def) const {
        // Room for 2047 bytes and the terminator, which is exactly the full word history of
        // MakeRecord; a longer value would come back cut.
        char buffer[2048];
        const DWORD n = GetPrivateProfileStringA(section, key, def.c_str(), buffer, sizeof buffer, path_.c_str());
        return std::string(buffer, n);
    }
    void Int(const char* key, std::int32_t& field) const {
        // The field's present value serves twice, as the default for an absent key and for text
        // that is no number. With a width of 300, both an absent key and "abc" leave 300.
        field = StrToIntDef(String("Quorlin", key, std::to_string(field)), field);
    }
    void Bool(const char* key, bool& field) const {
        // A number other than 0 counts as true, so "2" gives true. Text that is no number keeps
        // the present value.
        field = StrToIntDef(String("Quorlin", key, field ? "1" : "0"), field ? 1 : 0) != 0;
    }
    // An absent key keeps the field, while a key that is present with an empty value empties it.
    void Str(const char* key, std::string& field) const { field = String("Quorlin", key, field); }
    std::vector<std::string> Keys(const char* section) const {
        // A null key name makes the function return the section's key names, each ended by a null.
        // The 1000 keys "0" to "999" take 20 + 270 + 3600 = 3890 bytes, well inside this buffer.
        std::vector<char> buffer(16384);
        const DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), path_.c_str());
        std::vector<std::string> keys;
        for (DWORD i = 0; i < n;) {
            const std::string name(&buffer[i]);
            if (name.empty()) break;
            keys.push_back(name);
            // Steps over the name and its null: after "10" at position 20 the next name starts at
            // 23.
            i += static_cast<DWORD>(name.size()) + 1;
        }
        return keys;
    }
    bool Write(const char* section, const std::string& key, const std::string& value) const {
        return WritePrivateProfileStringA(section, key.c_str(), value.c_str(), path_.c_str()) != FALSE;
    }
    bool Erase(const char* section) const {
        // A null key deletes the whole section with its keys. ProfileSave uses this before it
        // writes a list of variable length.
        return WritePrivateProfileStringA(section, nullptr, nullptr, path_.c_str()) != FALSE;
    }

private:
    std::string path_;
};

// Reads straight into the record without LoadFromIni. The values the record was constructed with
// act as defaults, so d should be a new one.
void ProfileLoad(TQuorlinIniData& d, const Profile& p) {
    p.Int("X", d.X);
    p.Int("Y", d.Y);
    p.Int("Width", d.Width);
    p.Bool("StayOnTop", d.StayOnTop);
    p.Int("StartDelay", d.StartDelay);
    p.Int("SendInterval", d.SendInterval);
    p.Str("SendHotKey", d.SendHotKey);
    p.Str("ActivateHotKey", d.ActivateHotKey);
    p.Str("NextDicHotKey", d.NextDicHotKey);
    p.Str("PrevDicHotKey", d.PrevDicHotKey);
    p.Str("ActivateAppHotKey", d.ActivateAppHotKey);
    p.Str("ActivateAppCaption", d.ActivateAppCaption);
    d.ActivateAppList.clear();
    // One call fetches the key names and then one more call fetches each value, so n entries cost
    // n + 1 calls.
    for (const std::string& key : p.Keys("ActivateAppHotKey")) {
        const std::string value = p.String("ActivateAppHotKey", key.c_str(), "");
        // Joined to lines such as "001A=Notepad", the form ProfileSave splits again with
        // ListLineName and ListLineValue. Entries without a value are dropped.
        if (!value.empty()) d.ActivateAppList.push_back(key + "=" + value);
    }
    p.Bool("DetectClipboardChange", d.DetectClipboardChange);
    p.Bool("AddSlashForCobuildEdict", d.AddSlashForCobuildEdict);
    p.Bool("ActivateAppBeforeSending", d.ActivateAppBeforeSending);
    p.Bool("SetFocusToTextOnCobuildEdict", d.SetFocusToTextOnCobuildEdict);
    p.Bool("SetFocusToTextOnSrd", d.SetFocusToTextOnSrd);
    p.Bool("ActivateDicAfterward", d.ActivateDicAfterward);
    p.Bool("ChangeEnterFor1stDic", d.ChangeEnterFor1stDic);
    p.Bool("CloseSrdNotFoundDlg", d.CloseSrdNotFoundDlg);
    p.Bool("NoEnterToPDIC", d.NoEnterToPDIC);
    p.Str("FontName", d.FontName);
    p.Int("FontSize", d.FontSize);
    p.Str("History", d.History);
    p.Int("ActiveGroup", d.ActiveGroup);
    p.Bool("ShowGroupCombo", d.ShowGroupCombo);
    // Groups 0 to 16. An absent key gives an empty text and so replaces what the record held.
    for (int n = 0; n < 17; ++n) {
        std::string text = p.String("DicGroups", std::to_string(n).c_str(), "");
        d.DicGroups.Items(n).Text = text;
    }
    d.Dictionaries.Clear();
    for (const std::string& key : p.Keys("Dictionaries")) {
        const std::string text = p.String("Dictionaries", key.c_str(), "");
        if (text.empty()) continue;
        d.Dictionaries.Add(text);
        // Sets the handle of the entry just added, hence Count() - 1. MakeRecord also stores "0",
        // so the text stays the same over repeated load and save rounds.
        d.Dictionaries.Items(d.Dictionaries.Count() - 1).SetHandle("0");
    }
}

// Returns true only if all writes succeeded. For 1000 destinations and the three application lines
// of MakeRecord, one save makes 26 single values, 2 erases, 3 + 1000 list entries and 17 groups:
// 1048 calls.
bool ProfileSave(const TQuorlinIniData& d, const Profile& p) {
    bool ok = true;
    // The write stands before "&& ok" so that one failure does not skip the keys after it.
    auto q = [&](const char* key, const std::string& value) { ok = p.Write("Quorlin", key, value) && ok; };
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    q("X", std::to_string(d.X));
    q("Y", std::to_string(d.Y));
    q("Width", std::to_string(d.Width));
    q("StayOnTop", b(d.StayOnTop));
    q("StartDelay", std::to_string(d.StartDelay));
    q("SendInterval", std::to_string(d.SendInterval));
    q("SendHotKey", d.SendHotKey);
    q("ActivateHotKey", d.ActivateHotKey);
    q("NextDicHotKey", d.NextDicHotKey);
    q("PrevDicHotKey", d.PrevDicHotKey);
    // This key and the next are written empty whatever the record holds. The hotkeys go into the
    // section of the same name below.
    q("ActivateAppHotKey", "");
    q("ActivateAppCaption", "");
    // Erased first so that entries no longer in the list do not stay in the file.
    ok = p.Erase("ActivateAppHotKey") && ok;
    for (const std::string& line : d.ActivateAppList)
        ok = p.Write("ActivateAppHotKey", ListLineName(line), ListLineValue(line)) && ok;
    q("DetectClipboardChange", b(d.DetectClipboardChange));
    q("AddSlashForCobuildEdict", b(d.AddSlashForCobuildEdict));
    q("ActivateAppBeforeSending", b(d.ActivateAppBeforeSending));
    q("SetFocusToTextOnCobuildEdict", b(d.SetFocusToTextOnCobuildEdict));
    q("SetFocusToTextOnSrd", b(d.SetFocusToTextOnSrd));
    q("ActivateDicAfterward", b(d.ActivateDicAfterward));
    q("ChangeEnterFor1stDic", b(d.ChangeEnterFor1stDic));
    q("CloseSrdNotFoundDlg", b(d.CloseSrdNotFoundDlg));
    q("NoEnterToPDIC", b(d.NoEnterToPDIC));
    q("FontName", d.FontName);
    q("FontSize", std::to_string(d.FontSize));
    q("History", d.History);
    q("ActiveGroup", std::to_string(d.ActiveGroup));
    q("ShowGroupCombo", b(d.ShowGroupCombo));
    // Keys are renumbered from 0 below. Without the erase, a list shrunk from 100 to 60 entries
    // would leave keys 60 to 99 behind.
    ok = p.Erase("Dictionaries") && ok;
    for (int i = 0; i < d.Dictionaries.Count(); ++i)
        ok = p.Write("Dictionaries", std::to_string(i), d.Dictionaries.Items(i).Text) && ok;
    // Needs no erase, since the same 17 keys are overwritten each time.
    for (int n = 0; n < 17; ++n)
        ok = p.Write("DicGroups", std::to_string(n), d.DicGroups.Items(n).Text) && ok;
    return ok;
}

// --- Measurement ---------------------------------------------------------------------------

double NowMs() {
    const long long freq = fixture::PerformanceFrequency();
    const long long c = fixture::PerformanceCount();
    // Ticks to milliseconds: at 10,000,000 ticks per second, 25,000 ticks are 2.5 ms. Only
    // differences between two results are used.
    return static_cast<double>(c) * 1000.0 / static_cast<double>(freq);
}

// Median time of `f` over runs, at least `minRuns` and until `budgetMs` is spent.
template <class F>
double MedianMs(F f, int minRuns, double budgetMs) {
    std::vector<double> times;
    const double start = NowMs();
    // The minimum holds even past the budget, and 1000 runs are the cap. With 5 and 2000, a 700 ms
    // call runs 5 times (3.5 s), while a 1 ms call stops at 1000 runs after about one second.
    while (static_cast<int>(times.size()) < minRuns || (NowMs() - start < budgetMs && times.size() < 1000)) {
        const double t = NowMs();
        f();
        times.push_back(NowMs() - t);
    }
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle values: of 4 times, the third
    // smallest. minRuns must be at least 1, or the vector could be empty here.
    return times[times.size() / 2];
}

// Adds to the record's destinations without clearing them, so d has to be new. main calls it twice
// with the same count to give both methods the same starting data.
void MakeRecord(TQuorlinIniData& d, int destinations) {
    for (int i = 0; i < destinations; ++i) {
        TQuorlinDestInfo r;
        // "辞書 n - 検索" in code page 932, written as bytes so the file builds with any charset.
        r.SetCaption("\x8e\xab\x8f\x91 " + std::to_string(i) + " - \x8c\x9f\x8d\xf5");
        r.SetFrameClass("TDictionaryMainForm");
        r.SetOffsetX(std::to_string(40 + i % 300));
        r.SetOffsetY(std::to_string(-12 - i % 50));
        r.SetControlClass("TEdit");
        r.SetHandle("0");
        // Group 0 plus one of the groups 1 to 16 in turn, so the destinations spread evenly over
        // them.
        r.SetGroups(GroupBit(0) | GroupBit(1 + i % 16));
        r.SetExactCaption(i % 3 == 0);
        d.Dictionaries.Add(r.Text);
    }
    std::string history;
    // The last word can run past 2047 bytes, so the next line cuts the text to the exact length,
    // which still fits the buffer of Profile::String.
    for (int i = 0; history.size() < 2047; ++i) history += (i ? ",word" : "word") + std::to_string(i);
    d.History = history.substr(0, 2047);
    for (int n = 0; n < 17; ++n) d.DicGroups.Items(n).Text = "Group" + std::to_string(n) + ",0110";
    d.ActivateAppList = {"001A=Notepad", "001B=Calculator", "100C=Explorer"};
}

// Compares the destinations, history, application list, width, font name and groups. The other
// fields have no part in the result.
bool SameSettings(const TQuorlinIniData& a, const TQuorlinIniData& b) {
    if (a.Dictionaries.Text() != b.Dictionaries.Text() || a.History != b.History ||
        a.ActivateAppList != b.ActivateAppList || a.Width != b.Width || a.FontName != b.FontName)
        return false;
    for (int n = 0; n < 17; ++n)
        if (a.DicGroups.Items(n).Text != b.DicGroups.Items(n).Text) return false;
    return true;
}

}  // namespace

int main() {
    wchar_t tempW[MAX_PATH];
    GetTempPathW(MAX_PATH, tempW);
    // GetTempPathW ends its path with a backslash, so none is added. The process id keeps runs at
    // the same time in separate folders.
    const std::string root = PathNarrow(tempW) + "quorlin-bench-profile-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(PathWide(root).c_str(), nullptr);

    std::printf("settings file load+save: in-memory INI document vs. profile functions (one call per key)\n");
    std::printf("%12s %12s %12s %10s %10s\n", "destinations", "ours_ms", "profile_ms", "ratio", "same");
    double ratio1000 = 0;
    bool allSame = true;
    for (const int destinations : {1, 100, 1000}) {
        const std::string folder = root + "\\" + std::to_string(destinations);
        // CreateDirectoryW makes one level only, so the root, the size's folder and its two
        // subfolders are created in this order.
        CreateDirectoryW(PathWide(folder).c_str(), nullptr);
        const std::string oursFolder = folder + "\\ours", profileFolder = folder + "\\profile";
        CreateDirectoryW(PathWide(oursFolder).c_str(), nullptr);
        CreateDirectoryW(PathWide(profileFolder).c_str(), nullptr);

        // Two ports that differ only in their folder, so each method rewrites its own file and
        // does not meet the other's changes.
        FilePort ours, viaProfile;
        ours.moduleFileName = oursFolder + "\\Quorlin.exe";
        viaProfile.moduleFileName = profileFolder + "\\Quorlin.exe";
        {
            // Both files are first written by the same SaveToIni from equal records, so the two
            // measurements start from the same contents.
            TQuorlinIniData d(ours);
            MakeRecord(d, destinations);
            d.SaveToIni();
            TQuorlinIniData e(viaProfile);
            MakeRecord(e, destinations);
            e.SaveToIni();
        }
        const Profile profile(profileFolder + "\\Quorlin.ini");

        const double oursMs = MedianMs(
            [&] {
                // A new record in each run, so nothing loaded earlier is reused; the profile side
                // below does the same.
                TQuorlinIniData d(ours);
                d.LoadFromIni();
                d.SaveToIni();
            },
            5, 2000);
        const double profileMs = MedianMs(
            [&] {
                // The port is needed here only to construct the record; the reads and writes timed
                // go through profile.
                TQuorlinIniData d(viaProfile);
                ProfileLoad(d, profile);
                if (!ProfileSave(d, profile)) std::printf("profile write failed\n");
            },
            3, 4000);

        // Only the presence of the variable counts, not its value: QUORLIN_BENCH_DETAIL=0 also
        // turns this on.
        if (std::getenv("QUORLIN_BENCH_DETAIL")) {
            // Where our time goes: file reads and replacement, parsing, the record's load and save.
            const std::string iniPath = oursFolder + "\\Quorlin.ini";
            std::string bytes;
            ours.ReadFile(iniPath, bytes);
            TQuorlinIniData loaded(ours);
            // Loaded once outside the timing so that saveMs below measures the save alone.
            loaded.LoadFromIni();
            const double readMs = MedianMs([&] { std::string b; ours.ReadFile(iniPath, b); }, 5, 500);
            const double parseMs = MedianMs([&] { IniFile ini(bytes); }, 5, 500);
            // Loading includes its own reading and parsing, so these figures overlap and are not
            // meant to be added up.
            const double loadMs = MedianMs([&] { TQuorlinIniData d(ours); d.LoadFromIni(); }, 5, 500);
            const double saveMs = MedianMs([&] { loaded.SaveToIni(); }, 5, 500);
            // Puts back the bytes read above, so the file still holds valid settings for the
            // comparison that follows.
            const double replaceMs = MedianMs([&] { ours.ReplaceFile(iniPath, bytes); }, 5, 500);
            const double writesMs = MedianMs(
                [&] {
                    // Works in memory only; the "x" values do not reach the file.
                    IniFile ini(bytes);
                    ini.EraseSection("Dictionaries");
                    for (int i = 0; i < destinations; ++i) ini.WriteString("Dictionaries", std::to_string(i), "x");
                    (void)ini.Serialize();
                },
                5, 500);
            std::printf("  read %.3f  parse %.3f  load %.3f  save %.3f  replace %.3f  parse+writes+serialize %.3f ms\n",
                        readMs, parseMs, loadMs, saveMs, replaceMs, writesMs);
        }

        // Both files must hold the same settings afterwards.
        TQuorlinIniData a(ours), b(viaProfile);
        // Both files are read with our own parser, which also shows that it understands what the
        // profile functions wrote.
        a.LoadFromIni();
        b.LoadFromIni();
        // The count is checked too, because two files that had both lost their destinations would
        // still compare equal.
        const bool same = SameSettings(a, b) && a.Dictionaries.Count() == destinations;
        allSame = allSame && same;
        // Above 1 means the in-memory document is faster: 50 ms against 2 ms gives 25.
        const double ratio = profileMs / oursMs;
        if (destinations == 1000) ratio1000 = ratio;
        std::printf("%12d %12.3f %12.3f %10.1f %10s\n", destinations, oursMs, profileMs, ratio,
                    same ? "yes" : "NO");
    }
    // The target is only reported. The exit code depends on allSame, since times vary from machine
    // to machine.
    std::printf("profile functions / ours at 1000 destinations: %.1fx (at least 20x wanted: %s)\n", ratio1000,
                ratio1000 >= 20 ? "met" : "NOT met");

    // Clean up.
    for (const int destinations : {1, 100, 1000}) {
        const std::string folder = root + "\\" + std::to_string(destinations);
        for (const char* sub : {"\\ours", "\\profile"}) {
            // RemoveDirectoryW removes empty folders only, so the file goes first, then its
            // subfolder, the size's folder and last the root. The order must mirror the creation
            // above.
            DeleteFileW(PathWide(folder + sub + "\\Quorlin.ini").c_str());
            RemoveDirectoryW(PathWide(folder + sub).c_str());
        }
        RemoveDirectoryW(PathWide(folder).c_str());
    }
    RemoveDirectoryW(PathWide(root).c_str());
    return allSame ? 0 : 1;
}
