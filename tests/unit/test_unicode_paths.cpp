// Paths with characters that code page 932 lacks (é, €, 张, characters beyond the basic plane):
// the settings file beside the executable and in the per-user fallback, the help page, and the
// fake desktop's file calls, which take UTF-8 paths as the adapter does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MainTestSupport.h"
#include "SettingsTestSupport.h"
#include "common/PathText.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

// A folder name with é, €, 张 and two characters beyond the basic plane (U+1F600, U+2000B).
// 伟 ends in the byte 0x9F, a code page 932 lead byte, right before the separator.
const std::string kFolder = u8"Zoë € 张伟 😀𠀋";
// The user's profile folder for the fallback, as on a system with such a user name.
const std::string kProfile = u8"José 张伟 😀";

struct PathCase {
    const char* path;
    const char* dir;
    const char* name;
    const char* ini;
};

TEST(Utf8Paths, FolderAndNameParts) {
    const PathCase cases[] = {
        {u8"C:\\Zoë 张伟\\Quorlin.exe", u8"C:\\Zoë 张伟", "Quorlin.exe", u8"C:\\Zoë 张伟\\Quorlin.ini"},
        // ā ends in 0x81: the separator after it is one too, so the folder's dot is no extension.
        {u8"C:\\my.ā\\Quorlin", u8"C:\\my.ā", "Quorlin", u8"C:\\my.ā\\Quorlin.ini"},
        {u8"/tmp/😀𠀋/q.v2.exe", u8"/tmp/😀𠀋", "q.v2.exe", u8"/tmp/😀𠀋/q.v2.ini"},
        {u8"C:\\x\\表", "C:\\x", u8"表", u8"C:\\x\\表.ini"},
        {u8"\\\\server\\€\\Quorlin.exe", u8"\\\\server\\€", "Quorlin.exe",
         u8"\\\\server\\€\\Quorlin.ini"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ChangeFileExt(c.path, ".ini"), c.ini) << c.path;
    }
}

// The main window on a real folder named kFolder, with the executable in it.
class UnicodePathTest : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        root_ = dir;
        dir = root_ / kFolder;
        fs::create_directories(dir);
        desk.moduleFileName = (dir / "Quorlin.exe").string();
    }
    void TearDown() override {
        main.reset();
        dir = root_;
        RemoveFolder();
    }

    // Closes the main window at `place` (which saves it) and starts a new one.
    void CloseAt(const Rect& place) {
        desk.Window(view.handle).rect = place;
        bool canClose = false;
        main->FormCloseQuery(canClose);
        ASSERT_TRUE(canClose);
        main.reset();
    }

    fs::path root_;
};

TEST_F(UnicodePathTest, SettingsBesideTheExecutableAcrossARestart) {
    Create(IniWith({Record("Dict")}, "History=old\r\n"));
    EXPECT_EQ(main->cmbWord.items, std::vector<std::string>{"old"});  // found and read
    CloseAt({140, 150, 140 + 260, 150 + 86});

    // Written beside the executable, in code page 932 as before, no file elsewhere.
    const std::string text = ReadIni();
    for (const char* line : {"\r\nX=140\r\n", "\r\nY=150\r\n", "\r\nWidth=260\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find("0=すべての辞書\r\n"), std::string::npos);  // code page 932 bytes
    EXPECT_NE(text.find("\r\n0=Dict,DictFrame,40,40,Edit,"), std::string::npos);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(root_), fs::directory_iterator()),
              std::vector<fs::path>{dir});

    TQuorlinIniData again(desk);
    EXPECT_EQ(again.IniFileName(), IniPath());
    again.LoadFromIni();
    EXPECT_EQ(again.X, 140);
    EXPECT_EQ(again.Width, 260);
    EXPECT_EQ(again.History, "old");
    ASSERT_EQ(again.Dictionaries.Count(), 1);
}

TEST_F(UnicodePathTest, ReadOnlyFolderFallsBackToTheProfileFolderAcrossARestart) {
    const fs::path appData = root_ / kProfile / "AppData" / "Roaming";
    fs::create_directories(appData);
    desk.appDataFolder = appData.string();
    desk.lockedFolders.insert(dir.string());  // no file can be created beside the executable
    const std::string fallback = (appData / "Quorlin" / "Quorlin.ini").string();

    Create();
    EXPECT_EQ(TQuorlinIniData(desk).IniFileName(), fallback);
    CloseAt({30, 40, 30 + 250, 40 + 86});
    ASSERT_TRUE(fs::is_regular_file(fallback));  // the folder was made, the file written
    EXPECT_FALSE(fs::exists(IniPath()));

    Create();
    EXPECT_EQ(TQuorlinIniData(desk).IniFileName(), fallback);
    CloseAt({50, 60, 50 + 270, 60 + 86});
    TQuorlinIniData again(desk);
    again.LoadFromIni();
    EXPECT_EQ(again.X, 50);
    EXPECT_EQ(again.Y, 60);
    EXPECT_EQ(again.Width, 270);
}

TEST_F(UnicodePathTest, WriteErrorNamesThePathInCodePage932) {
    TQuorlinIniData d(desk);
    desk.Fail(PortCall::ReplaceFile);
    try {
        d.SaveToIni();
        FAIL() << "no error";
    } catch (const IniWriteError& e) {
        // The box's text is code page 932: the path converted, not its UTF-8 bytes.
        EXPECT_EQ(std::string(e.what()), desk.Utf8ToCp932(IniPath()) + " に書き込めません");
    }
}

TEST_F(UnicodePathTest, HelpOpensThePageBesideTheExecutable) {
    Create();
    main->MenuCommand(MainMenuId::Help);
    ASSERT_EQ(desk.Calls(PortCall::ShellOpen).size(), 1u);
    EXPECT_TRUE(desk.Calls(PortCall::ShellOpen)[0].result);
    EXPECT_EQ(desk.shellOpened, std::vector<std::string>{(dir / "Quorlin.html").string()});
}

TEST(UnicodeHelpUrl, CharactersBeyondAsciiStayAsTheyAre) {
    struct Case {
        const char* file;
        SettingsPage page;
        const char* url;
    };
    const Case cases[] = {
        {u8"C:\\Zoë 张伟\\😀 #1%\\Quorlin.html", SettingsPage::Dic,
         u8"file:///C:/Zoë%20张伟/😀%20%231%25/Quorlin.html#page-dictionaries"},
        {u8"\\\\srv\\José\\Quorlin.html", SettingsPage::General,
         u8"file://srv/José/Quorlin.html#page-general"},
    };
    for (const Case& c : cases) EXPECT_EQ(TQuorlinSettings::HelpUrl(c.file, c.page), c.url);
}

class UnicodeSettingsHelp : public testing_support::SettingsFixture {};

TEST_F(UnicodeSettingsHelp, HelpButtonOpensTheSectionUnderTheUnicodeFolder) {
    desk.moduleFileName = u8"C:\\Zoë € 张伟\\𠀋\\Quorlin.exe";
    Open(testing_support::SettingsIni({}));
    dlg->SelectionChanged(SettingsControl::PageControl1, static_cast<int>(SettingsPage::Hotkey));
    dlg->Click(SettingsControl::btnHelp);
    ASSERT_EQ(desk.shellOpened.size(), 1u);
    const std::string url = u8"file:///C:/Zoë%20€%20张伟/𠀋/Quorlin.html#page-hotkeys";
    EXPECT_EQ(desk.shellOpened[0], url);
}

// The fake's file calls take UTF-8 paths, as the adapter's W calls get them: a file whose name
// is in code page 932 bytes (what a conversion to code page 932 would hand on) is out of reach,
// the same name in UTF-8 is found, and so is every file under kFolder.
class FakeFilePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("quorlin-fakepaths-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root_;
    FakeDesktop desk;
};

TEST_F(FakeFilePathTest, OnlyWellFormedUtf8NamesAFile) {
    struct Case {
        const char* what;
        std::string name;
        bool reachable;
    };
    const Case cases[] = {
        {"the folder name in UTF-8", kFolder, true},
        {u8"表示 in UTF-8", u8"表示", true},
        {u8"表示 in code page 932", "表示", false},  // 95 5C 8E A6
        {"a broken sequence", "Zo\xC3", false},
        {"an overlong slash", "a\xC0\xAF" "b", false},
        {"a surrogate in UTF-8", "x\xED\xA0\x80y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root_ / c.name;
        fs::create_directories(folder);
        const std::string file = (folder / "Quorlin.ini").string();
        std::ofstream(file, std::ios::binary) << "[Quorlin]\r\nX=1\r\n";
        std::string bytes;
        EXPECT_EQ(desk.FileExists(file), c.reachable);
        EXPECT_EQ(desk.ReadFile(file, bytes), c.reachable);
        EXPECT_EQ(desk.IsFolderWritable(folder.string()), c.reachable);
        EXPECT_EQ(desk.CreateFolder((folder / "sub").string()), c.reachable);
        EXPECT_EQ(desk.ReplaceFile(file, "[Quorlin]\r\nX=2\r\n"), c.reachable);
        EXPECT_EQ(desk.ShellOpen(0, (folder / "Quorlin.html").string(), 1), c.reachable);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(desk.IsFileReadOnly(file), c.reachable);
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    }
}

}  // namespace
}  // namespace quorlin
