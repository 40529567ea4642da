// The settings record and its INI file, on real files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "port/fake/FakeDesktop.h"
#include "settings/QuorlinIniDataUnit.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;

// Takes the settings record through load, change and save on real INI files, while a fake desktop
// supplies the executable's path, the system version, win.ini and chosen failures. WriteIni plants
// bytes, a record built on the fake loads them, and ReadIni returns what the save left, often
// compared byte for byte or loaded into a second record. The record derives its file from the
// module file name, so the tests set that name before building one. The last tests walk
// kSettingFields, so a newly described setting is covered without being named here. This constant
// joins win.ini section and entry with a line break.
const std::string kCompatKey = "Compatibility95\nQuorlin";

// Binary mode keeps CRLF, lone LF and a missing last break as they are in the file. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    // Truncation drops a longer earlier file, and binary mode stops Windows from turning \n into
    // \r\n, which the byte comparisons rely on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a save of a record at its defaults (with the default group names) writes.
std::string DefaultFile() {
    // The order of the lines is part of the expectation, since the whole file is compared. There
    // is no [ActivateAppHotKey] or [Dictionaries] section, because both lists are empty in a
    // default record.
    std::string s =
        "[Quorlin]\r\nX=0\r\nY=0\r\nWidth=225\r\nStayOnTop=1\r\nStartDelay=1000\r\n"
        "SendInterval=1000\r\nSendHotKey=011F\r\nActivateHotKey=011K\r\nNextDicHotKey=011N\r\n"
        "PrevDicHotKey=011P\r\nActivateAppHotKey=\r\nActivateAppCaption=\r\n"
        "DetectClipboardChange=0\r\nAddSlashForCobuildEdict=1\r\nActivateAppBeforeSending=1\r\n"
        "SetFocusToTextOnCobuildEdict=1\r\nSetFocusToTextOnSrd=1\r\nActivateDicAfterward=0\r\n"
        "ChangeEnterFor1stDic=0\r\nCloseSrdNotFoundDlg=1\r\nNoEnterToPDIC=1\r\n"
        "FontName=ＭＳ Ｐゴシック\r\nFontSize=9\r\nHistory=\r\nActiveGroup=0\r\nShowGroupCombo=1\r\n"
        "WaitUntilReceived=0\r\nReportUnreached=1\r\nRestoreClipboard=0\r\n"
        "[DicGroups]\r\n0=すべての辞書\r\n";
    // Groups 1 to 16 get numbered names; group 0 has a name of its own, so there are 17 lines in
    // the section.
    for (int n = 1; n <= 16; ++n) s += std::to_string(n) + "=グループ" + std::to_string(n) + "\r\n";
    return s;
}

// Gives every test a folder of its own and a fake desktop that believes the program lies in it.
// The executable itself is never created; only its path matters.
class IniDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders.
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("quorlin-inidata-" + std::to_string(rd()) + "-" +
                                            std::to_string(rd()));
        fs::create_directories(dir_);
        fake.moduleFileName = (dir_ / "Quorlin.exe").string();
    }
    void TearDown() override {
        std::error_code ec;
        // A test may leave the folder without write permission, and its contents could not be
        // deleted then, so the permission comes back first. The error_code forms keep a failed
        // clean-up from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path IniPath() const { return dir_ / "Quorlin.ini"; }
    void WriteIni(const std::string& bytes) const { WriteAll(IniPath(), bytes); }
    std::string ReadIni() const { return ReadAll(IniPath()); }
    // Platform 1 with version 4.10 is Windows 98, the family for which the record reads and writes
    // the win.ini entry.
    void UseWindows98() { fake.version = OsVersion{1, 4, 10}; }

    fs::path dir_;
    FakeDesktop fake;
};

TEST_F(IniDataTest, CreateDefaults) {
    const TQuorlinIniData d(fake);
    EXPECT_EQ(d.StartDelay, 1000);
    EXPECT_EQ(d.SendInterval, 1000);
    EXPECT_EQ(d.X, 0);
    EXPECT_EQ(d.Y, 0);
    EXPECT_TRUE(d.StayOnTop);
    EXPECT_EQ(d.SendHotKey, "011F");
    EXPECT_EQ(d.ActivateHotKey, "011K");
    EXPECT_EQ(d.NextDicHotKey, "011N");
    EXPECT_EQ(d.PrevDicHotKey, "011P");
    EXPECT_EQ(d.ActivateAppHotKey, "");
    EXPECT_FALSE(d.DetectClipboardChange);
    EXPECT_TRUE(d.AddSlashForCobuildEdict);
    EXPECT_TRUE(d.ActivateAppBeforeSending);
    EXPECT_EQ(d.Dictionaries.Count(), 0);
    EXPECT_TRUE(d.SetFocusToTextOnCobuildEdict);
    EXPECT_TRUE(d.SetFocusToTextOnSrd);
    EXPECT_FALSE(d.ActivateDicAfterward);
    EXPECT_FALSE(d.ChangeEnterFor1stDic);
    EXPECT_TRUE(d.CloseSrdNotFoundDlg);
    EXPECT_EQ(d.ActivateAppCaption, "");
    EXPECT_TRUE(d.NoEnterToPDIC);
    EXPECT_EQ(d.FontName, "ＭＳ Ｐゴシック");
    EXPECT_EQ(d.FontSize, 9);
    EXPECT_TRUE(d.ActivateAppList.empty());
    EXPECT_EQ(d.History, "");
    EXPECT_EQ(d.ActiveGroup, 0);
    // The constructor leaves all 17 groups without text; the default names are filled in by
    // LoadFromIni.
    for (int n = 0; n < 17; ++n) EXPECT_EQ(d.DicGroups.Items(n).Text, "");
    EXPECT_TRUE(d.ShowGroupCombo);
    EXPECT_EQ(d.Width, 225);
    // This is the value before any load. Loading replaces it: with 2 outside the Windows 98
    // family, otherwise with 0 or 1 according to win.ini.
    EXPECT_EQ(d.Compati95, 1);
    // Building a record must not touch the file; reading is left to LoadFromIni.
    EXPECT_TRUE(fake.Calls(PortCall::ReadFile).empty());
}

TEST_F(IniDataTest, NoFileGivesDefaultsAndSaveCreatesIt) {
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    EXPECT_EQ(d.StartDelay, 1000);
    EXPECT_EQ(d.Width, 225);
    EXPECT_EQ(d.DicGroups.Items(0).Name(), "すべての辞書");
    EXPECT_EQ(d.DicGroups.Items(1).Name(), "グループ1");
    EXPECT_EQ(d.DicGroups.Items(16).Name(), "グループ16");
    EXPECT_EQ(d.DicGroups.Items(16).HotKeyText(), "");
    EXPECT_EQ(d.Dictionaries.Count(), 0);
    EXPECT_TRUE(d.ActivateAppList.empty());
    EXPECT_EQ(d.Compati95, 2);  // not the Windows 98 family

    d.SaveToIni();
    EXPECT_EQ(ReadIni(), DefaultFile());
    // Saving again changes nothing.
    TQuorlinIniData again(fake);
    // A load followed by a save has to be stable, or the file would change at every run without
    // any change by the user.
    again.LoadFromIni();
    again.SaveToIni();
    EXPECT_EQ(ReadIni(), DefaultFile());
}

TEST_F(IniDataTest, SaveWritesEveryFieldAndLoadReadsItBack) {
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    // The values from here on differ from the defaults, so a field that is not written or not read
    // shows up as its default in the second record.
    d.StartDelay = 0;
    d.SendInterval = 2500;
    d.X = -30;
    d.Y = 1200;
    d.StayOnTop = false;
    d.SendHotKey = "100F4";
    d.ActivateHotKey = "";
    d.NextDicHotKey = "0109";
    d.PrevDicHotKey = "111Z";
    d.DetectClipboardChange = true;
    d.AddSlashForCobuildEdict = false;
    d.ActivateAppBeforeSending = false;
    d.SetFocusToTextOnCobuildEdict = false;
    d.SetFocusToTextOnSrd = false;
    d.ActivateDicAfterward = true;
    d.ChangeEnterFor1stDic = true;
    d.CloseSrdNotFoundDlg = false;
    d.NoEnterToPDIC = false;
    d.FontName = "ＭＳ ゴシック";
    d.FontSize = 12;
    // The history is UTF-8 in memory, hence the u8 prefix; FontName, the captions and the group
    // names are plain literals in code page 932.
    d.History = u8"\"a b\",表示,c";
    // There are only 17 groups, but the record keeps an index of 40 as it is, through save and
    // load; it does no range check here.
    d.ActiveGroup = 40;
    d.ShowGroupCombo = false;
    d.Width = 300;
    d.ActivateAppList = {"001A=Notepad", "011B=メモ帳 - 無題"};
    // The sixth field is the window handle. The 55 set here is back at 0 after the load, while the
    // fields around it return unchanged.
    d.Dictionaries.Add("\"Title A\",Frame,1,2,Edit,55,3,1");
    d.Dictionaries.Add("B,F,-1,-2,E,0,,");
    d.DicGroups.Items(3).SetName("英和 辞書");
    d.DicGroups.Items(3).SetHotKeyText("011E");
    d.SaveToIni();

    TQuorlinIniData r(fake);
    r.LoadFromIni();
    EXPECT_EQ(r.StartDelay, 0);
    EXPECT_EQ(r.SendInterval, 2500);
    EXPECT_EQ(r.X, -30);
    EXPECT_EQ(r.Y, 1200);
    EXPECT_FALSE(r.StayOnTop);
    EXPECT_EQ(r.SendHotKey, "100F4");
    EXPECT_EQ(r.ActivateHotKey, "");
    EXPECT_EQ(r.NextDicHotKey, "0109");
    EXPECT_EQ(r.PrevDicHotKey, "111Z");
    EXPECT_TRUE(r.DetectClipboardChange);
    EXPECT_FALSE(r.AddSlashForCobuildEdict);
    EXPECT_FALSE(r.ActivateAppBeforeSending);
    EXPECT_FALSE(r.SetFocusToTextOnCobuildEdict);
    EXPECT_FALSE(r.SetFocusToTextOnSrd);
    EXPECT_TRUE(r.ActivateDicAfterward);
    EXPECT_TRUE(r.ChangeEnterFor1stDic);
    EXPECT_FALSE(r.CloseSrdNotFoundDlg);
    EXPECT_FALSE(r.NoEnterToPDIC);
    EXPECT_EQ(r.FontName, "ＭＳ ゴシック");
    EXPECT_EQ(r.FontSize, 12);
    EXPECT_EQ(r.History, u8"\"a b\",表示,c");
    EXPECT_EQ(r.ActiveGroup, 40);
    EXPECT_FALSE(r.ShowGroupCombo);
    EXPECT_EQ(r.Width, 300);
    EXPECT_EQ(r.ActivateAppList, (std::vector<std::string>{"001A=Notepad", "011B=メモ帳 - 無題"}));
    ASSERT_EQ(r.Dictionaries.Count(), 2);
    EXPECT_EQ(r.Dictionaries.Items(0).Text, "\"Title A\",Frame,1,2,Edit,0,3,1");
    EXPECT_EQ(r.Dictionaries.Items(1).Text, "B,F,-1,-2,E,0,,");
    EXPECT_EQ(r.DicGroups.Items(3).Name(), "英和 辞書");
    EXPECT_EQ(r.DicGroups.Items(3).HotKeyText(), "011E");
    // A group that was not touched keeps the default name it got from the first load.
    EXPECT_EQ(r.DicGroups.Items(4).Name(), "グループ4");
}

// One line for the [Quorlin] section and the test that the loaded record must pass.
struct ValueCase {
    const char* line;
    std::function<bool(const TQuorlinIniData&)> check;
};

TEST_F(IniDataTest, ValueEncodings) {
    // Numbers may be decimal or hexadecimal with 0x or $, so $10 is 16; a text that is no number,
    // such as 1e3 or nothing, gives the default. For booleans zero is false and any other number
    // true, and abc or x leaves the default. Text is taken literally: an empty value stays empty
    // and quotes are kept. Key names ignore case.
    const ValueCase cases[] = {
        {"StartDelay=0x3E8", [](const TQuorlinIniData& d) { return d.StartDelay == 1000; }},
        {"StartDelay=$10", [](const TQuorlinIniData& d) { return d.StartDelay == 16; }},
        {"StartDelay=-0", [](const TQuorlinIniData& d) { return d.StartDelay == 0; }},
        {"StartDelay=1e3", [](const TQuorlinIniData& d) { return d.StartDelay == 1000; }},  // default
        {"StartDelay=", [](const TQuorlinIniData& d) { return d.StartDelay == 1000; }},
        {"X=-50", [](const TQuorlinIniData& d) { return d.X == -50; }},
        {"ActiveGroup=40", [](const TQuorlinIniData& d) { return d.ActiveGroup == 40; }},
        {"Width= 310 ", [](const TQuorlinIniData& d) { return d.Width == 310; }},
        {"StayOnTop=abc", [](const TQuorlinIniData& d) { return d.StayOnTop; }},
        {"StayOnTop=0", [](const TQuorlinIniData& d) { return !d.StayOnTop; }},
        {"StayOnTop=2", [](const TQuorlinIniData& d) { return d.StayOnTop; }},
        {"DetectClipboardChange=-1", [](const TQuorlinIniData& d) { return d.DetectClipboardChange; }},
        {"DetectClipboardChange=x", [](const TQuorlinIniData& d) { return !d.DetectClipboardChange; }},
        {"SendHotKey=", [](const TQuorlinIniData& d) { return d.SendHotKey.empty(); }},
        {"FontName=\"Arial\"", [](const TQuorlinIniData& d) { return d.FontName == "\"Arial\""; }},
        {"sendhotkey=100A", [](const TQuorlinIniData& d) { return d.SendHotKey == "100A"; }},
    };
    for (const auto& c : cases) {
        // Each case replaces the whole file and uses a fresh record, so no value carries over from
        // the case before.
        WriteIni(std::string("[Quorlin]\r\n") + c.line + "\r\n");
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        EXPECT_TRUE(c.check(d)) << c.line;
    }
}

TEST_F(IniDataTest, BooleanTwoIsWrittenBackAsOne) {
    WriteIni("[Quorlin]\r\nStayOnTop=2\r\n");
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    d.SaveToIni();
    // The record holds only true or false, so the original number is lost and true is written as
    // 1.
    EXPECT_NE(ReadIni().find("StayOnTop=1\r\n"), std::string::npos);
}

TEST_F(IniDataTest, LegacyHotKeyMigrates) {
    // The old form is a single hotkey and caption under [Quorlin]. Loading joins the two into one
    // list line, 001A=Notepad, which the save then writes to a section of its own.
    WriteIni("[Quorlin]\r\nActivateAppHotKey=001A\r\nActivateAppCaption=Notepad\r\n");
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    EXPECT_EQ(d.ActivateAppList, std::vector<std::string>{"001A=Notepad"});
    d.SaveToIni();
    const std::string saved = ReadIni();
    // The old keys stay in the file with empty values. Were they written back filled, they would
    // stand beside the new section and keep two copies of the same entry.
    EXPECT_NE(saved.find("\r\nActivateAppHotKey=\r\nActivateAppCaption=\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[ActivateAppHotKey]\r\n001A=Notepad\r\n"), std::string::npos);

    TQuorlinIniData again(fake);
    again.LoadFromIni();
    EXPECT_EQ(again.ActivateAppHotKey, "");
    EXPECT_EQ(again.ActivateAppList, std::vector<std::string>{"001A=Notepad"});
}

TEST_F(IniDataTest, LegacyMigrationNeedsBothKeysAndNoSection) {
    // Each file fails one condition: no caption, no hotkey, or a section that is already there. In
    // the third, 010B= itself adds nothing to the list, but its presence is enough to stop the
    // migration.
    const char* files[] = {
        "[Quorlin]\r\nActivateAppHotKey=001A\r\nActivateAppCaption=\r\n",
        "[Quorlin]\r\nActivateAppHotKey=\r\nActivateAppCaption=Notepad\r\n",
        // A section whose keys all have empty values exists: nothing is migrated.
        "[Quorlin]\r\nActivateAppHotKey=001A\r\nActivateAppCaption=Notepad\r\n"
        "[ActivateAppHotKey]\r\n010B=\r\n",
    };
    for (const char* file : files) {
        WriteIni(file);
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        EXPECT_TRUE(d.ActivateAppList.empty()) << file;
    }
}

TEST_F(IniDataTest, ActivateAppSectionWithRepeatedKeys) {
    // 001A and 001a count as the same key, because case is ignored. 010B is dropped for its empty
    // value, and only the first equals sign splits a line, so the last value is Third=x.
    WriteIni("[ActivateAppHotKey]\r\n001A=First\r\n010B=\r\n001a=Second\r\n011C=Third=x\r\n");
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    // The repeated key rewrites its line with the value of its first occurrence.
    EXPECT_EQ(d.ActivateAppList, (std::vector<std::string>{"001a=First", "011C=Third=x"}));

    // Saving filters differently from loading: a line without an equals sign or without a name is
    // skipped, and of names that differ only in case the first wins, so One is kept and Two is
    // lost. An empty value is written, as 100B= shows.
    d.ActivateAppList = {"001A=One", "no equals sign", "001a=Two", "=nameless", "100B="};
    d.SaveToIni();
    const std::string saved = ReadIni();
    EXPECT_NE(saved.find("[ActivateAppHotKey]\r\n001A=One\r\n100B=\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Two"), std::string::npos);
}

TEST_F(IniDataTest, DictionariesInFileOrderRenumberedWithHandleReset) {
    // The order of the lines decides, not the numbers: 3 comes first, then 0, the empty 5 is
    // skipped, and 7 becomes the third item.
    WriteIni("[Dictionaries]\r\n3=C,F,1,2,E,777,,\r\n0=A,F,1,2,E,12,1,0\r\n5=\r\n7=B\r\n");
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    ASSERT_EQ(d.Dictionaries.Count(), 3);
    EXPECT_EQ(d.Dictionaries.Items(0).Caption(), "C");
    EXPECT_EQ(d.Dictionaries.Items(1).Caption(), "A");
    // A record with too few fields is filled up to eight, with 0 as its handle.
    EXPECT_EQ(d.Dictionaries.Items(2).Text, "B,,,,,0,,");
    // The stored handles 777 and 12 are discarded: a window handle from an earlier run identifies
    // nothing in this one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.Dictionaries.Items(i).Handle(), "0");

    // The reset belongs to loading. A handle set during the run is written by the save as it
    // stands.
    d.Dictionaries.Items(1).SetHandle("4242");
    d.SaveToIni();
    const std::string saved = ReadIni();
    EXPECT_NE(saved.find("[Dictionaries]\r\n0=C,F,1,2,E,0,,\r\n1=A,F,1,2,E,4242,1,0\r\n2=B,,,,,0,,\r\n"),
              std::string::npos)
        << saved;
    // The section is rewritten with keys counted from 0, so the old numbers may not remain beside
    // the new ones, or the next load would see the items twice.
    EXPECT_EQ(saved.find("3=C"), std::string::npos);
    EXPECT_EQ(saved.find("7=B"), std::string::npos);
}

TEST_F(IniDataTest, DicGroupDefaultsAndUnknownKeysKept) {
    // Group 5 is present but empty and gets its default name, group 6 has a shortcut after the
    // comma, and key 99 belongs to no group.
    WriteIni("[DicGroups]\r\n0=All\r\n5=\r\n6=Six,011S\r\n99=kept\r\n");
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    EXPECT_EQ(d.DicGroups.Items(0).Name(), "All");
    EXPECT_EQ(d.DicGroups.Items(5).Text, "グループ5");
    EXPECT_EQ(d.DicGroups.Items(5).HotKeyText(), "");
    EXPECT_EQ(d.DicGroups.Items(6).Name(), "Six");
    // 011S as a shortcut value: 0x4000 for Ctrl, 0x2000 for Shift and 0x53 for the letter S add up
    // to 0x6053.
    EXPECT_EQ(d.DicGroups.Items(6).ShortCut(), 0x6053);
    d.SaveToIni();
    const std::string saved = ReadIni();
    // Existing lines are updated where they stand and the unknown key stays between them. The
    // missing groups are added after the last line, beginning with 1.
    EXPECT_NE(saved.find("[DicGroups]\r\n0=All\r\n5=グループ5\r\n6=Six,011S\r\n99=kept\r\n1="),
              std::string::npos)
        << saved;
}

TEST_F(IniDataTest, LongValueIsCut) {
    const std::string history(3000, 'h');
    TQuorlinIniData d(fake);
    d.History = history;
    d.SaveToIni();
    EXPECT_NE(ReadIni().find(history), std::string::npos);  // written whole
    TQuorlinIniData r(fake);
    r.LoadFromIni();
    // The limit applies to reading only: of the 3000 characters in the file the first 2047 arrive
    // in the record.
    EXPECT_EQ(r.History, history.substr(0, 2047));
}

TEST_F(IniDataTest, UnknownContentSurvivesSaveByteForByte) {
    // A file whose owned values are what a save writes: the save must give back every byte.
    std::string file =
        "; Quorlin settings, edited by hand\n"
        "\n"
        "[Other]\n"
        "Key = Value with  blanks \n"
        "\"quoted\"=\"kept\"\n"
        "\n"
        "[Quorlin]\n"
        "X = 0\n"
        "Y=0\n"
        "Unknown=keep me\n"
        "Width=225\n"
        "StayOnTop=1\n"
        "StartDelay=1000\n"
        "SendInterval=1000\n"
        "SendHotKey=011F\n"
        "ActivateHotKey=011K\n"
        "NextDicHotKey=011N\n"
        "PrevDicHotKey=011P\n"
        "ActivateAppHotKey=\n"
        "ActivateAppCaption=\n"
        "DetectClipboardChange=0\n"
        "AddSlashForCobuildEdict=1\n"
        "ActivateAppBeforeSending=1\n"
        "SetFocusToTextOnCobuildEdict=1\n"
        "SetFocusToTextOnSrd=1\n"
        "ActivateDicAfterward=0\n"
        "ChangeEnterFor1stDic=0\n"
        "CloseSrdNotFoundDlg=1\n"
        "NoEnterToPDIC=1\n"
        "FontName=ＭＳ Ｐゴシック\n"
        "FontSize=9\n"
        "History=\"a b\",表示,ポ\n"
        "ActiveGroup=0\n"
        "ShowGroupCombo=1\n"
        "WaitUntilReceived=0\n"
        "ReportUnreached=1\n"
        "RestoreClipboard=0\n"
        "; a comment inside [Quorlin]\n"
        "line without equals sign\n"
        "\n"
        "[DicGroups]\n";
    // All 17 groups are given; a missing one would be added by the save and spoil the byte
    // comparison.
    for (int n = 0; n <= 16; ++n) file += std::to_string(n) + "=Group " + std::to_string(n) + "\n";
    // The mixture is deliberate: a CRLF line among LF lines, a key of a foreign section whose
    // value ends in a byte equal to a backslash, and a last line without a break. None of it may
    // be normalised.
    file +=
        "extra=1\n"
        "[Tail]\r\n"      // a CRLF line in an LF file
        "t=\x95\x5C\n"
        "[ActivateAppHotKey]\n"
        "001A=Notepad\n"
        "[Dictionaries]\n"
        "0=\"My Dict\",Frame,1,2,Edit,0,,\n"
        "1=B,F,3,4,E,0,2,1";  // no final break: the save adds one
    WriteIni(file);
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    EXPECT_EQ(d.DicGroups.Items(7).Text, "Group 7");
    d.SaveToIni();
    // The only permitted difference is the final line break. Even X = 0 keeps its blanks, since
    // its value is the one to be saved.
    EXPECT_EQ(ReadIni(), file + "\n");
}

TEST_F(IniDataTest, UnknownContentSurvivesChangedValues) {
    WriteIni("; top\r\n[Quorlin]\r\nX=5\r\nMine=1\r\n\r\n[Zeta]\r\nz=1\r\n"
             "[Dictionaries]\r\n0=Old\r\n; gone with its section\r\n\r\n[Omega]\r\no=2\r\n");
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    // One value changes in place and one section is replaced whole, so both ways of editing the
    // file are exercised at once.
    d.X = 7;
    d.Dictionaries.Clear();
    d.Dictionaries.Add("New");
    d.SaveToIni();
    const std::string saved = ReadIni();
    // The 33 characters are the comment (7), the heading (11), X=7 (5), Mine=1 (8) and the start
    // of the next line (2). X is changed where it stands, and keys that were missing follow the
    // last line of the section, ahead of its blank line.
    EXPECT_EQ(saved.substr(0, 33), "; top\r\n[Quorlin]\r\nX=7\r\nMine=1\r\nY=");
    // The rewritten section keeps its place and the blank line after it; its comment goes.
    EXPECT_NE(saved.find("ShowGroupCombo=1\r\nWaitUntilReceived=0\r\nReportUnreached=1\r\n"
                         "RestoreClipboard=0\r\n\r\n[Zeta]\r\nz=1\r\n[Dictionaries]\r\n0=New\r\n"
                         "\r\n[Omega]\r\no=2\r\n[DicGroups]\r\n"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("Old"), std::string::npos);
    EXPECT_EQ(saved.find("gone"), std::string::npos);
}

TEST_F(IniDataTest, WriteFailureLeavesFileAndWinIniAlone) {
    UseWindows98();
    const std::string before = "[Quorlin]\r\nX=1\r\n";
    WriteIni(before);
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    d.X = 99;
    // The value 0 asks for the win.ini entry, which is absent here. So a save that went on after
    // the failed file step would leave a trace in the log and in winIni.
    d.Compati95 = 0;
    fake.Fail(PortCall::ReplaceFile);
    // Cleared after the load, so the log checked below holds the calls of the save alone.
    fake.ClearLog();
    try {
        d.SaveToIni();
        FAIL() << "no error";
    } catch (const IniWriteError& e) {
        // The message is the full path followed by a fixed text, so the user learns which file
        // could not be written.
        EXPECT_EQ(std::string(e.what()), IniPath().string() + " に書き込めません");
    }
    EXPECT_EQ(ReadIni(), before);
    EXPECT_TRUE(fake.Calls(PortCall::WriteProfileString).empty());
    EXPECT_EQ(fake.winIni.count(kCompatKey), 0u);
    EXPECT_EQ(d.X, 99);  // the record is unchanged
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "Quorlin.ini");  // no temporary file left behind
}

// A port whose replacement dies halfway through writing the temporary file.
class CrashingDesktop : public FakeDesktop {
public:
    bool ReplaceFile(const std::string& path, const std::string& bytes) override {
        // Half of the bytes go to another name and the exception follows. The old file stays whole
        // only if the save leaves the replacement entirely to this call and does not touch the
        // file beforehand.
        WriteAll(path + ".partial", bytes.substr(0, bytes.size() / 2));
        throw std::runtime_error("power failure");
    }
};

TEST_F(IniDataTest, InterruptedSaveKeepsOldContent) {
    const std::string before = "[Quorlin]\r\nX=1\r\n[Dictionaries]\r\n0=A\r\n1=B\r\n";
    WriteIni(before);
    CrashingDesktop crashing;
    // This is a second desktop with its own state, so it needs the same executable path to lead to
    // the planted file.
    crashing.moduleFileName = fake.moduleFileName;
    TQuorlinIniData d(crashing);
    d.LoadFromIni();
    // Clearing the list makes the new content shorter than the old, so that a file cut off or
    // partly overwritten could not pass for the old one.
    d.Dictionaries.Clear();
    d.X = 2;
    EXPECT_THROW(d.SaveToIni(), std::runtime_error);
    EXPECT_EQ(ReadIni(), before);
}

TEST_F(IniDataTest, UnreadableExistingFileIsNotOverwritten) {
    const std::string before = "[Quorlin]\r\nX=1\r\n[Mine]\r\nm=1\r\n";
    WriteIni(before);
    TQuorlinIniData d(fake);
    fake.Fail(PortCall::ReadFile);
    // A save merges into the content it finds. If a failed read were taken for a missing file,
    // [Mine] would be lost, so an existing file that cannot be read has to stop the save.
    EXPECT_THROW(d.SaveToIni(), IniWriteError);
    EXPECT_EQ(ReadIni(), before);
}

TEST_F(IniDataTest, MissingFolderFailsWithPath) {
    fake.moduleFileName = (dir_ / "missing" / "Quorlin.exe").string();
    TQuorlinIniData d(fake);
    d.LoadFromIni();  // a missing folder reads like a missing file
    EXPECT_EQ(d.Width, 225);
    try {
        d.SaveToIni();
        FAIL() << "no error";
    } catch (const IniWriteError& e) {
        EXPECT_EQ(std::string(e.what()), (dir_ / "missing" / "Quorlin.ini").string() + " に書き込めません");
    }
    // The folder beside the executable is not created by a save, unlike the one under the
    // application data folder in a later test.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(IniDataTest, ReadOnlyFolderWithWritableFileIsWrittenInPlace) {
    // Real permissions (skipped for root, whom they do not stop); the locked-folder case below
    // covers the same path for every user.
    WriteIni("[Quorlin]\r\nX=1\r\n");
    // Read and execute permission still allow the existing file to be opened for writing, but no
    // new file can be made in the folder. That rules out a temporary file followed by a rename.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    {
        // Creating a file is the real proof: if it succeeds, the permissions do not bind this user
        // and the test would show nothing. The probe is deleted and the folder restored before
        // skipping.
        std::ofstream probe(dir_ / "probe");
        if (probe.is_open()) {
            probe.close();
            fs::remove(dir_ / "probe");
            fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
            GTEST_SKIP() << "permissions do not stop writes for this user";
        }
    }
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    d.X = 2;
    EXPECT_NO_THROW(d.SaveToIni());
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_NE(ReadIni().find("X=2\r\n"), std::string::npos);
}

TEST_F(IniDataTest, LockedFolderWithWritableFileKeepsHistoryAndSettings) {
    WriteIni("[Quorlin]\r\nX=1\r\nHistory=old\r\n[Mine]\r\nk=v\r\n");
    // The fake treats this folder as one where no new file can be made, which works whatever
    // rights the test user has.
    fake.lockedFolders.insert(dir_.string());
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    d.History = "new,old";
    d.StartDelay = 300;
    ASSERT_NO_THROW(d.SaveToIni());
    // Exactly one call is expected: the choice between a temporary file and writing in place is
    // made inside ReplaceFile, not by a second attempt of the record.
    const auto calls = fake.Calls(PortCall::ReplaceFile);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].c, 1u);  // in place: no temporary file could be made
    TQuorlinIniData again(fake);
    again.LoadFromIni();
    EXPECT_EQ(again.History, "new,old");
    EXPECT_EQ(again.StartDelay, 300);
    EXPECT_NE(ReadIni().find("[Mine]\r\nk=v\r\n"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "Quorlin.ini");  // no temporary file left behind
}

TEST_F(IniDataTest, ReadOnlyFileIsNeverWritten) {
    struct Case {
        const char* name;
        bool lockedFolder;
    };
    // Both folders are tried because in a writable one a rename could replace the file in spite of
    // its read-only mark, and in a locked one the way in place would be taken.
    for (const Case& c : {Case{"writable folder", false}, Case{"locked folder", true}}) {
        SCOPED_TRACE(c.name);
        UseWindows98();
        fake.winIni.clear();
        fake.ClearLog();
        if (c.lockedFolder) fake.lockedFolders.insert(dir_.string());
        const std::string before = "[Quorlin]\r\nX=1\r\n";
        std::error_code ec;
        // In the first round the file does not exist yet, and ec absorbs that error.
        fs::permissions(IniPath(), fs::perms::owner_all, fs::perm_options::add, ec);
        WriteIni(before);
        fs::permissions(IniPath(), fs::perms::owner_read | fs::perms::group_read,
                        fs::perm_options::replace);
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        d.X = 2;
        // As in the write failure above, 0 asks for the win.ini entry, so that a later step
        // carried out by mistake would be seen.
        d.Compati95 = 0;
        try {
            d.SaveToIni();
            // ADD_FAILURE goes on where FAIL would leave the function, so the checks, the second
            // case and the resetting of permissions still take place.
            ADD_FAILURE() << "no error";
        } catch (const IniWriteError& e) {
            EXPECT_EQ(std::string(e.what()), IniPath().string() + " に書き込めません");
        }
        // The save has to notice the read-only file before it asks for any replacement.
        EXPECT_TRUE(fake.Calls(PortCall::ReplaceFile).empty());
        EXPECT_TRUE(fake.winIni.empty());  // the later steps are not carried out
        EXPECT_EQ(ReadIni(), before);
        // The mark itself must survive too: the save may not remove it in order to write.
        EXPECT_EQ(fs::status(IniPath()).permissions() & fs::perms::owner_write, fs::perms::none);
        // Undone for the next round, which has to plant its file again.
        fs::permissions(IniPath(), fs::perms::owner_write, fs::perm_options::add);
        fake.lockedFolders.clear();
    }
}

// UTF-8 text to UTF-16 LE bytes (the tests' own small converter).
std::string Utf16Le(const std::string& utf8) {
    std::string out;
    // Takes one character per turn and expects complete, well-formed UTF-8; an empty text gives no
    // bytes and no mark.
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length of the sequence: from 0xF0 four bytes, from 0xE0 three,
        // from 0xC0 two, otherwise one.
        const int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // The mask removes the length bits of the lead byte, and each following byte adds six
        // bits. For C3 A9, n is 2 and the mask 0x1F, which leaves 3; 3 << 6 with 0x29 added is
        // 0xE9.
        std::uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        // Low byte first, so 0xE9 becomes E9 00.
        auto unit = [&](std::uint32_t u) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        };
        // Characters above 0xFFFF need a surrogate pair. For 0x1F600 the rest is 0xF600: its upper
        // bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search goes on one byte after each hit, so overlapping hits count: "aa" occurs twice in
    // "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(IniDataTest, UnicodeFilesAreReadAndWrittenInTheirEncoding) {
    // Characters that code page 932 lacks (é, the cup) stay in every line the save leaves alone,
    // and in the history, which keeps every character of its words (it is UTF-8 in memory).
    const std::string history = reinterpret_cast<const char*>(u8"辞書,caf\xC3\xA9");
    const std::string newer = reinterpret_cast<const char*>(u8"新語,") + history;
    const std::string content = reinterpret_cast<const char*>(
        u8"[Quorlin]\r\nHistory=辞書,caf\xC3\xA9\r\n[Dictionaries]\r\n0=\"英和 辞典\",QuorlinFixture,10,20,Edit,0,,\r\n"
        u8"[DicGroups]\r\n1=英和\r\n[Other]\r\nnote=caf\xC3\xA9 \xE2\x98\x95\r\n");
    struct Case {
        // The encoding function serves both sides: it makes the planted file and the texts looked
        // for in the saved one. The byte order mark is kept apart, since it stands only at the
        // start of the file.
        const char* name;
        std::string mark;
        std::function<std::string(const std::string&)> encode;  // from UTF-8
    };
    const Case cases[] = {
        {"UTF-8", "\xEF\xBB\xBF", [](const std::string& t) { return t; }},
        {"UTF-16 LE", "\xFF\xFE", Utf16Le},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.mark + c.encode(content));
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        ASSERT_EQ(d.Dictionaries.Count(), 1);
        // The plain literal is in code page 932, so the caption was converted from the file's
        // encoding on loading, while the history below is compared as UTF-8.
        EXPECT_EQ(d.Dictionaries.Items(0).Caption(), "英和 辞典");
        EXPECT_EQ(d.Dictionaries.Items(0).ControlClass(), "Edit");
        EXPECT_EQ(d.DicGroups.Items(1).Name(), "英和");
        EXPECT_EQ(d.History, history);
        d.History = newer;
        d.SaveToIni();

        const std::string saved = ReadIni();
        // Encodes an expected piece without the mark, as it would appear in the middle of the
        // file.
        const auto in = [&](const char* utf8) { return c.encode(reinterpret_cast<const char*>(utf8)); };
        EXPECT_EQ(saved.substr(0, c.mark.size()), c.mark);
        // A heading that was not recognised in this encoding would be added a second time at the
        // end, and the count would be 2.
        EXPECT_EQ(Occurrences(saved, in(u8"[Quorlin]")), 1u);
        EXPECT_EQ(Occurrences(saved, in(u8"[Dictionaries]")), 1u);
        EXPECT_NE(saved.find(in(u8"History=新語,辞書,caf\xC3\xA9\r\n")), std::string::npos);
        EXPECT_NE(saved.find(in(u8"0=\"英和 辞典\",QuorlinFixture,10,20,Edit,0,,\r\n")), std::string::npos);
        EXPECT_NE(saved.find(in(u8"1=英和\r\n")), std::string::npos);
        EXPECT_NE(saved.find(in(u8"[Other]\r\nnote=caf\xC3\xA9 \xE2\x98\x95\r\n")), std::string::npos);
        // This line was not in the planted file. The default font name is held in code page 932
        // and must be written in the encoding of the file.
        EXPECT_NE(saved.find(in(u8"FontName=ＭＳ Ｐゴシック\r\n")), std::string::npos);

        // Read back, the file gives the same record; a second save changes nothing.
        TQuorlinIniData again(fake);
        again.LoadFromIni();
        EXPECT_EQ(again.History, newer);
        EXPECT_EQ(again.Dictionaries.Items(0).Caption(), "英和 辞典");
        again.SaveToIni();
        EXPECT_EQ(ReadIni(), saved);
    }
}

TEST_F(IniDataTest, AHistoryOutsideCodePage932MakesTheFileUtf8) {
    // A code page 932 file stays so byte for byte while its history fits, and becomes UTF-8 with
    // a mark when the history holds a word that code page 932 lacks; the rest converts.
    const std::string before =
        "[Quorlin]\r\nHistory=辞書,\"a b\"\r\n[Dictionaries]\r\n0=\"英和 辞典\",F,1,2,Edit,0,,\r\n";
    WriteIni(before);
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    EXPECT_EQ(d.History, reinterpret_cast<const char*>(u8"辞書,\"a b\""));
    d.SaveToIni();
    const std::string first = ReadIni();
    // The save adds the missing keys after the history line, so only the part up to the end of
    // that line can be compared with the original.
    const std::size_t historyEnd = before.find("\r\n[Dictionaries]");
    EXPECT_EQ(first.compare(0, historyEnd, before, 0, historyEnd), 0) << first;  // no mark
    EXPECT_NE(first.find("0=\"英和 辞典\",F,1,2,Edit,0,,\r\n"), std::string::npos);
    d.SaveToIni();
    EXPECT_EQ(ReadIni(), first);  // code page 932, as it came
    // The accented letters and the emoji have no code in code page 932, while 辞書 has one; a single
    // word that does not fit is enough to change the whole file.
    d.History = reinterpret_cast<const char*>(u8"naïve,😀,Ωμέγα,辞書");
    d.SaveToIni();
    const std::string saved = ReadIni();
    EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
    // (Literals outside code page 932 stay out of the test macros, which quote their arguments.)
    const std::string line = reinterpret_cast<const char*>(u8"History=naïve,😀,Ωμέγα,辞書\r\n");
    EXPECT_NE(saved.find(line), std::string::npos) << saved;
    // This line was read as code page 932 and not changed by the test. It has to be converted
    // along with the rest, or the file would hold two encodings.
    EXPECT_NE(saved.find(reinterpret_cast<const char*>(u8"0=\"英和 辞典\",F,1,2,Edit,0,,\r\n")),
              std::string::npos);

    TQuorlinIniData again(fake);
    again.LoadFromIni();
    EXPECT_EQ(again.History, d.History);
    EXPECT_EQ(again.Dictionaries.Items(0).Caption(), "英和 辞典");
    again.SaveToIni();
    EXPECT_EQ(ReadIni(), saved);
}

TEST_F(IniDataTest, AUtf16FileKeepsAHistoryOutsideCodePage932) {
    // UTF-16 can hold every one of these characters, so the file keeps its encoding; only a code
    // page 932 file has a reason to become UTF-8.
    WriteIni(std::string("\xFF\xFE") + Utf16Le("[Quorlin]\r\nX=5\r\n"));
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    const std::string history = reinterpret_cast<const char*>(u8"straße,简体,😀");
    d.History = history;
    d.SaveToIni();
    const std::string saved = ReadIni();
    EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
    const std::string line = Utf16Le(reinterpret_cast<const char*>(u8"History=straße,简体,😀\r\n"));
    EXPECT_NE(saved.find(line), std::string::npos);
    TQuorlinIniData again(fake);
    again.LoadFromIni();
    EXPECT_EQ(again.History, history);
    EXPECT_EQ(again.X, 5);
}

// A Unicode file's history is written through a stand-in text; a file whose text already holds
// that text (fuzz find: a key name and a heading before History) keeps it where it stands, and
// only the History value becomes the history. Both forms of the file, and a destination that
// holds the next stand-in too.
TEST_F(IniDataTest, TextThatLooksLikeTheHistoryStandInStaysWhereItIs) {
    // The text stands in a key name, in a value and in a section heading, and the caption of a
    // destination holds the form with -1 added. So neither the plain text nor its first variant is
    // free to mark the history.
    const std::string body = std::string("[Quorlin]\r\nHi<<QuorlinHistory-5b1e0c>>story=1\r\n") +
                             "Note=<<QuorlinHistory-5b1e0c>>\r\n[Q<<QuorlinHistory-5b1e0c>>]\r\n" +
                             "[Dictionaries]\r\n0=\"<<QuorlinHistory-5b1e0c-1>> x\",F,1,2,Edit,0,,\r\n";
    const std::string history = reinterpret_cast<const char*>(u8"naïve,辞書");
    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16" : "UTF-8");
        const auto encode = [&](const std::string& utf8) {
            return utf16 ? std::string("\xFF\xFE") + Utf16Le(utf8) : "\xEF\xBB\xBF" + utf8;
        };
        WriteIni(encode(body));
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        EXPECT_EQ(d.Dictionaries.Items(0).Caption(), "<<QuorlinHistory-5b1e0c-1>> x");
        d.History = history;
        d.SaveToIni();
        const std::string saved = ReadIni();
        // The lines are encoded without a mark, because they are searched for inside the file. The
        // first three must come back unchanged, and the last proves that the history went to its
        // own key.
        for (const std::string& line :
             {std::string("Hi<<QuorlinHistory-5b1e0c>>story=1\r\nNote=<<QuorlinHistory-5b1e0c>>\r\n"),
              std::string("[Q<<QuorlinHistory-5b1e0c>>]\r\n"),
              std::string("0=\"<<QuorlinHistory-5b1e0c-1>> x\",F,1,2,Edit,0,,\r\n"),
              "History=" + history + "\r\n"})
            EXPECT_NE(saved.find(utf16 ? Utf16Le(line) : line), std::string::npos) << line;

        TQuorlinIniData again(fake);
        again.LoadFromIni();
        EXPECT_EQ(again.History, history);
        again.SaveToIni();
        EXPECT_EQ(ReadIni(), saved);
    }
}

TEST_F(IniDataTest, FileWithoutMarkStaysCodePage932) {
    // Bytes that would be a mark further in, and a UTF-8 sequence that is not one, pass as they are.
    const std::string before = "[Quorlin]\r\nX=1\r\n[Other]\r\nk=\xEF\xBB\xBF\x93\xFA\r\n";
    WriteIni(before);
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    EXPECT_EQ(d.X, 1);
    d.SaveToIni();
    const std::string saved = ReadIni();
    // The 16 characters are the heading (11) and X=1 with its break (5), which also shows that no
    // mark was put in front.
    EXPECT_EQ(saved.substr(0, 16), "[Quorlin]\r\nX=1\r\n");
    EXPECT_NE(saved.find("[Other]\r\nk=\xEF\xBB\xBF\x93\xFA\r\n"), std::string::npos);
    // No conversion to code page 932 was asked for, so the file was not taken for Unicode.
    EXPECT_TRUE(fake.Calls(PortCall::TextToCp932).empty());
}

TEST_F(IniDataTest, EveryDestinationLoadsAndIsSaved) {
    // Far more than a 16 KB key list holds (about 3,500 of these keys).
    constexpr int kCount = 100000;
    std::string file = "[Quorlin]\r\nX=1\r\n[Dictionaries]\r\n";
    for (int i = 0; i < kCount; ++i)
        file += std::to_string(i) + "=Dict" + std::to_string(i) + ",Frame,1,2,Edit,0,,\r\n";
    WriteIni(file);
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    ASSERT_EQ(d.Dictionaries.Count(), kCount);
    EXPECT_EQ(d.Dictionaries.Items(kCount - 1).Caption(), "Dict" + std::to_string(kCount - 1));
    d.SaveToIni();
    const std::string saved = ReadIni();
    // The line break in front pins the match to the start of a line; without it 0=Dict0 could only
    // be told from a longer number by what follows it.
    EXPECT_NE(saved.find("\r\n0=Dict0,Frame,1,2,Edit,0,,\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\n99999=Dict99999,Frame,1,2,Edit,0,,\r\n"), std::string::npos);
    TQuorlinIniData again(fake);
    again.LoadFromIni();
    EXPECT_EQ(again.Dictionaries.Count(), kCount);
}

TEST_F(IniDataTest, RecordWithEmptyExtraFieldsSettlesAtTheFirstSave) {
    // Four empty fields follow the eight known ones. The first save drops them and sets the handle
    // 5 to 0, which gives a,b,1,2,c,0,0,0.
    WriteIni("[Dictionaries]\r\n0=a,b,1,2,c,5,0,0,,,,\r\n");
    std::string saves[3];
    // Each round is a full load and save by a new record. Only the first may change the line; a
    // field added or lost each time would show as a difference between the later rounds.
    for (std::string& saved : saves) {
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        d.SaveToIni();
        saved = ReadIni();
    }
    EXPECT_NE(saves[0].find("\r\n0=a,b,1,2,c,0,0,0\r\n"), std::string::npos) << saves[0];
    EXPECT_EQ(saves[1], saves[0]);
    EXPECT_EQ(saves[2], saves[0]);
}

TEST_F(IniDataTest, Windows98CompatibilityEntry) {
    UseWindows98();
    // stored is the win.ini entry before the load, loaded the value expected in Compati95 after
    // it, wanted the value set before the save, and after the entry that must remain.
    struct Case {
        const char* stored;  // nullptr: absent
        std::uint8_t loaded;
        std::uint8_t wanted;
        const char* after;  // nullptr: absent
    };
    // Only the exact text 0x00000002 loads as 0; an absent entry and any other spelling load as 1.
    // On saving, 0 writes that text, 1 deletes the entry only if it is exactly that text, and 2
    // does nothing.
    const Case cases[] = {
        {"0x2", 1, 1, "0x2"},                // another value is never deleted
        {"0x2", 1, 0, "0x00000002"},         // and is overwritten when the entry is wanted
        {"0x00000002", 0, 1, nullptr},       // unwanted: deleted
        {"0x00000002", 0, 0, "0x00000002"},  // nothing to do
        {"0X00000002", 1, 1, "0X00000002"},  // case counts
        {nullptr, 1, 0, "0x00000002"},
        {nullptr, 1, 1, nullptr},
        {"0x00000002", 0, 2, "0x00000002"},  // 2: win.ini left alone
    };
    for (const auto& c : cases) {
        fake.winIni.clear();
        if (c.stored) fake.winIni[kCompatKey] = c.stored;
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        EXPECT_EQ(d.Compati95, c.loaded) << (c.stored ? c.stored : "absent");
        d.Compati95 = c.wanted;
        d.SaveToIni();
        if (c.after) {
            // Indexing an absent key creates it with an empty text, which differs from the
            // expected value, so a missing entry fails here too.
            EXPECT_EQ(fake.winIni[kCompatKey], c.after) << int(c.wanted);
        } else {
            EXPECT_EQ(fake.winIni.count(kCompatKey), 0u) << int(c.wanted);
        }
    }
}

TEST_F(IniDataTest, OtherSystemsNeverTouchWinIni) {
    // Platform 1 with version 4.0 is included to show that the platform number alone does not
    // decide; the other rows have different platform numbers.
    const OsVersion versions[] = {{1, 4, 0}, {2, 4, 0}, {2, 5, 0}, {2, 10, 0}, {3, 1, 0}};
    for (const OsVersion& v : versions) {
        fake.version = v;
        // With the entry in place, a value read from win.ini would be 0, and the 1 set below would
        // delete it on Windows 98. Both would be noticed.
        fake.winIni[kCompatKey] = "0x00000002";
        fake.ClearLog();
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        EXPECT_EQ(d.Compati95, 2);
        d.Compati95 = 1;
        d.SaveToIni();
        EXPECT_TRUE(fake.Calls(PortCall::GetProfileString).empty());
        EXPECT_TRUE(fake.Calls(PortCall::WriteProfileString).empty());
        EXPECT_EQ(fake.winIni[kCompatKey], "0x00000002");
    }
}

TEST_F(IniDataTest, CompatibilityValueReadIntoSmallBuffer) {
    UseWindows98();
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    const auto calls = fake.Calls(PortCall::GetProfileString);
    // A load asks for the entry once. The log holds the size passed in a, and the section and
    // entry names in text, joined as in kCompatKey.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, 63u);
    EXPECT_EQ(calls[0].text, "Compatibility95\nQuorlin");
}

TEST_F(IniDataTest, CopyFromIsDeep) {
    TQuorlinIniData src(fake);
    // The source values differ from the defaults, so a field that the copy leaves out keeps its
    // default in the destination and fails its check.
    src.StartDelay = 1;
    src.SendInterval = 2;
    src.X = 3;
    src.Y = 4;
    src.StayOnTop = false;
    src.SendHotKey = "a";
    src.ActivateHotKey = "b";
    src.NextDicHotKey = "c";
    src.PrevDicHotKey = "d";
    src.ActivateAppHotKey = "e";
    src.DetectClipboardChange = true;
    src.AddSlashForCobuildEdict = false;
    src.ActivateAppBeforeSending = false;
    src.SetFocusToTextOnCobuildEdict = false;
    src.SetFocusToTextOnSrd = false;
    src.ActivateDicAfterward = true;
    src.ChangeEnterFor1stDic = true;
    src.CloseSrdNotFoundDlg = false;
    src.ActivateAppCaption = "f";
    src.NoEnterToPDIC = false;
    src.FontName = "g";
    src.FontSize = 5;
    src.ActivateAppList = {"001A=x"};
    src.History = "h";
    src.ActiveGroup = 6;
    src.ShowGroupCombo = false;
    src.Width = 7;
    src.Compati95 = 0;
    src.Dictionaries.Add("A,,,,,5,,");
    // A record with a line break must arrive as one item. A copy that joined the list to one text
    // and split it again would make two of it.
    src.Dictionaries.Add("title\nwith break");
    src.DicGroups.Items(2).Text = "two";

    TQuorlinIniData dst(fake);
    // The destination starts with content of its own, which has to be replaced and not added to:
    // the count ends at 2 and group 9 is empty again.
    dst.Dictionaries.Add("old");
    dst.DicGroups.Items(9).Text = "nine";
    dst.CopyFrom(src);
    EXPECT_EQ(dst.StartDelay, 1);
    EXPECT_EQ(dst.SendInterval, 2);
    EXPECT_EQ(dst.X, 3);
    EXPECT_EQ(dst.Y, 4);
    EXPECT_FALSE(dst.StayOnTop);
    EXPECT_EQ(dst.SendHotKey, "a");
    EXPECT_EQ(dst.ActivateHotKey, "b");
    EXPECT_EQ(dst.NextDicHotKey, "c");
    EXPECT_EQ(dst.PrevDicHotKey, "d");
    EXPECT_EQ(dst.ActivateAppHotKey, "e");
    EXPECT_TRUE(dst.DetectClipboardChange);
    EXPECT_FALSE(dst.AddSlashForCobuildEdict);
    EXPECT_FALSE(dst.ActivateAppBeforeSending);
    EXPECT_FALSE(dst.SetFocusToTextOnCobuildEdict);
    EXPECT_FALSE(dst.SetFocusToTextOnSrd);
    EXPECT_TRUE(dst.ActivateDicAfterward);
    EXPECT_TRUE(dst.ChangeEnterFor1stDic);
    EXPECT_FALSE(dst.CloseSrdNotFoundDlg);
    EXPECT_EQ(dst.ActivateAppCaption, "f");
    EXPECT_FALSE(dst.NoEnterToPDIC);
    EXPECT_EQ(dst.FontName, "g");
    EXPECT_EQ(dst.FontSize, 5);
    EXPECT_EQ(dst.ActivateAppList, std::vector<std::string>{"001A=x"});
    EXPECT_EQ(dst.History, "h");
    EXPECT_EQ(dst.ActiveGroup, 6);
    EXPECT_FALSE(dst.ShowGroupCombo);
    EXPECT_EQ(dst.Width, 7);
    EXPECT_EQ(dst.Compati95, 0);
    ASSERT_EQ(dst.Dictionaries.Count(), 2);
    EXPECT_EQ(dst.Dictionaries.Items(1).Text, "title\nwith break");
    EXPECT_EQ(dst.DicGroups.Items(2).Text, "two");
    EXPECT_EQ(dst.DicGroups.Items(9).Text, "");

    // The source is changed after the copy. Items shared between the two records would show 9 and
    // changed in the destination.
    src.Dictionaries.Items(0).SetHandle("9");
    src.DicGroups.Items(2).Text = "changed";
    EXPECT_EQ(dst.Dictionaries.Items(0).Handle(), "5");
    EXPECT_EQ(dst.DicGroups.Items(2).Text, "two");
    // Copying a record onto itself must not clear the list before reading from it.
    dst.CopyFrom(dst);
    EXPECT_EQ(dst.Dictionaries.Count(), 2);
}

TEST_F(IniDataTest, LineBreakInRecordCannotBreakTheFile) {
    TQuorlinIniData d(fake);
    // Written as it is, this caption would start a second [Quorlin] section with StartDelay=0 on a
    // line of its own.
    d.Dictionaries.Add("\"evil\r\n[Quorlin]\r\nStartDelay=0\",F,0,0,E,0,,");
    d.SaveToIni();
    TQuorlinIniData r(fake);
    r.LoadFromIni();
    EXPECT_EQ(r.StartDelay, 1000);
    ASSERT_EQ(r.Dictionaries.Count(), 1);
    // Each CR and each LF becomes a blank, hence two blanks at each former break, and StartDelay
    // keeps its default of 1000.
    EXPECT_EQ(r.Dictionaries.Items(0).Caption(), "evil  [Quorlin]  StartDelay=0");
}

// An executable path and the INI path that must be derived from it.
struct NameCase {
    const char* exe;
    const char* ini;
};

TEST(IniFileName, ExtensionReplaced) {
    // Only the last dot after the last separator begins an extension, and both kinds of slash
    // separate folders: q.v2.exe loses just .exe, while the dots in my.tools and q.d are left
    // alone. A name without an extension gets .ini added.
    const NameCase cases[] = {
        {"C:\\Quorlin\\Quorlin.exe", "C:\\Quorlin\\Quorlin.ini"},
        {"C:\\Tools\\Quorlin", "C:\\Tools\\Quorlin.ini"},
        {"C:\\my.tools\\Quorlin", "C:\\my.tools\\Quorlin.ini"},  // the folder's dot is no extension
        {"C:\\my.tools\\q.v2.exe", "C:\\my.tools\\q.v2.ini"},
        {u8"C:\\x\\表", u8"C:\\x\\表.ini"},  // paths are UTF-8
        {u8"C:\\表\\Quorlin.exe", u8"C:\\表\\Quorlin.ini"},
        {"/opt/q.d/Quorlin.EXE", "/opt/q.d/Quorlin.ini"},
    };
    for (const auto& c : cases) {
        FakeDesktop fake;
        fake.moduleFileName = c.exe;
        const TQuorlinIniData d(fake);
        EXPECT_EQ(d.IniFileName(), c.ini) << c.exe;
    }
}

TEST_F(IniDataTest, AppDataFallbackWhenFolderNotWritable) {
    const fs::path appData = dir_ / "appdata";
    fs::create_directories(appData);
    fake.appDataFolder = appData.string();
    // This makes the fake report the folder as not writable, although the real one is; the choice
    // of path depends on the answer alone.
    fake.Fail(PortCall::IsFolderWritable);  // the executable's folder cannot be written
    const std::string fallback = (appData / "Quorlin" / "Quorlin.ini").string();

    TQuorlinIniData d(fake);
    // The path is chosen when it is asked for, before anything exists under the application data
    // folder; the Quorlin subfolder appears with the first save.
    EXPECT_EQ(d.IniFileName(), fallback);
    d.LoadFromIni();
    d.X = 12;
    d.SaveToIni();  // creates the folder
    EXPECT_TRUE(fs::exists(fallback));
    EXPECT_FALSE(fs::exists(IniPath()));
    TQuorlinIniData r(fake);
    r.LoadFromIni();
    EXPECT_EQ(r.X, 12);

    // An existing file beside the executable always wins.
    WriteIni("[Quorlin]\r\nX=34\r\n");
    // The folder is still reported as not writable and the fallback file exists by now, so it is
    // the presence of the file beside the executable that decides.
    TQuorlinIniData beside(fake);
    EXPECT_EQ(beside.IniFileName(), IniPath().string());
    beside.LoadFromIni();
    EXPECT_EQ(beside.X, 34);
}

TEST_F(IniDataTest, NoAppDataFolderKeepsThePathBesideTheExecutable) {
    // No application data folder is set in this test, so there is nowhere to fall back to, and the
    // path stays beside the executable even though the folder is not writable.
    fake.Fail(PortCall::IsFolderWritable);
    TQuorlinIniData d(fake);
    EXPECT_EQ(d.IniFileName(), IniPath().string());
}

TEST(IniFileName, AppDataWithWindowsSeparators) {
    FakeDesktop fake;
    fake.moduleFileName = "C:\\Program Files\\Quorlin\\Quorlin.exe";
    fake.appDataFolder = "C:\\Users\\u\\AppData\\Roaming";
    const TQuorlinIniData d(fake);  // the folder does not exist here, so it is not writable
    // The added parts are joined with a backslash like the rest of the path, whatever separator
    // the system running the test uses.
    EXPECT_EQ(d.IniFileName(), "C:\\Users\\u\\AppData\\Roaming\\Quorlin\\Quorlin.ini");
}

TEST(ListLine, NameAndValue) {
    EXPECT_EQ(ListLineName("001A=Notepad"), "001A");
    EXPECT_EQ(ListLineValue("001A=Notepad"), "Notepad");
    // The first equals sign splits the line, and later ones belong to the value.
    EXPECT_EQ(ListLineName("a=b=c"), "a");
    EXPECT_EQ(ListLineValue("a=b=c"), "b=c");
    EXPECT_EQ(ListLineName("=x"), "");
    EXPECT_EQ(ListLineValue("=x"), "x");
    // Without an equals sign both parts are empty, so the whole text is not taken for a name; this
    // is why such lines can be skipped on saving.
    EXPECT_EQ(ListLineName("plain"), "");
    EXPECT_EQ(ListLineValue("plain"), "");
}

// --- Every described setting (QuorlinSettingFields.h), without a list of fields here ----------

// A value of each described field other than its default, different for every field.
void SetOtherThanDefault(TQuorlinIniData& d, const SettingField& f, int n) {
    // Exactly one of the three member pointers is followed. A boolean can only be flipped; numbers
    // grow by 1000 + n and texts carry the key and n, so two fields swapped by mistake are
    // noticed. With no pointer set, as for the application list, nothing is changed.
    if (f.boolean) d.*f.boolean = !(d.*f.boolean);
    else if (f.integer) d.*f.integer += 1000 + n;
    else if (f.text) d.*f.text = std::string(f.key) + "-" + std::to_string(n);
}

bool SameField(const TQuorlinIniData& a, const TQuorlinIniData& b, const SettingField& f) {
    if (f.boolean) return a.*f.boolean == b.*f.boolean;
    if (f.integer) return a.*f.integer == b.*f.integer;
    if (f.text) return a.*f.text == b.*f.text;
    // An entry without any of the three pointers counts as equal, so for the application list this
    // comparison proves nothing; the copy test above checks that list by name.
    return true;
}

TEST_F(IniDataTest, EveryDescribedSettingIsSavedUnderItsKeyAndReadBack) {
    TQuorlinIniData d(fake);
    TQuorlinIniData defaults(fake);
    int n = 0;
    for (const SettingField& f : kSettingFields) SetOtherThanDefault(d, f, ++n);
    d.SaveToIni();
    const std::string saved = ReadIni();

    TQuorlinIniData r(fake);
    r.LoadFromIni();
    for (const SettingField& f : kSettingFields) {
        // The application list has a section of its own and no key, so there is no line to look
        // for.
        if (f.shape == SettingShape::AppList) continue;
        SCOPED_TRACE(f.key);
        EXPECT_NE(saved.find(std::string("\r\n") + f.key + "="), std::string::npos);
        // Legacy fields are only read, for the migration; a save writes their keys with empty
        // values. So the value set above is expected to be gone after the load, not to come back.
        if (f.shape == SettingShape::Legacy) {
            EXPECT_NE(saved.find(std::string("\r\n") + f.key + "=\r\n"), std::string::npos);
            EXPECT_TRUE(SameField(r, defaults, f));  // written empty
        } else {
            EXPECT_TRUE(SameField(r, d, f));
            // Guards the line above: if the changed value equalled the default, a field that is
            // never written would pass unnoticed.
            EXPECT_FALSE(SameField(r, defaults, f));
        }
    }
}

TEST_F(IniDataTest, CopyFromCopiesEveryDescribedSetting) {
    TQuorlinIniData src(fake);
    int n = 0;
    for (const SettingField& f : kSettingFields) SetOtherThanDefault(src, f, ++n);
    TQuorlinIniData dst(fake);
    dst.CopyFrom(src);
    for (const SettingField& f : kSettingFields) {
        // The application list has no key, and a null pointer cannot be made into a trace text.
        SCOPED_TRACE(f.key ? f.key : "ActivateAppHotKey section");
        EXPECT_TRUE(SameField(dst, src, f));
    }
}

TEST_F(IniDataTest, TheDescribedKeysAreWrittenInTheirOrder) {
    TQuorlinIniData d(fake);
    d.SaveToIni();
    const std::string saved = ReadIni();
    std::size_t at = saved.find("[Quorlin]\r\n");
    ASSERT_NE(at, std::string::npos);
    for (const SettingField& f : kSettingFields) {
        if (!f.key) continue;  // the [ActivateAppHotKey] section
        // The search starts at the last hit, so a key that was written too early is not found and
        // the order is enforced.
        const std::size_t found = saved.find(std::string("\r\n") + f.key + "=", at);
        ASSERT_NE(found, std::string::npos) << f.key;
        // The next heading seen from the old position and from the new one must be the same; a key
        // found beyond a heading would lie in another section.
        EXPECT_EQ(saved.find("\r\n[", at), saved.find("\r\n[", found)) << f.key << " in [Quorlin]";
        at = found + 1;
    }
}

}  // namespace
}  // namespace quorlin
