// Where the settings go when the program runs from a package folder that an upgrade replaces.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "port/fake/FakeDesktop.h"
#include "settings/PackageFolder.h"
#include "settings/QuorlinIniDataUnit.h"
#include "TempIniFolder.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;

TEST(WinGetPackagePath, FoldersThatAnUpgradeReplaces) {
    const struct {
        const char* exe;
        bool managed;
    } cases[] = {
        {"C:\\Users\\u\\AppData\\Local\\Microsoft\\WinGet\\Packages\\"
         "Publisher.Quorlin_Microsoft.Winget.Source_8wekyb3d8bbwe\\Quorlin.exe", true},
        {"C:\\Program Files\\WinGet\\Packages\\Publisher.Quorlin_Microsoft.Winget.Source_8wekyb3d8bbwe\\"
         "Quorlin-0.2.4-win64\\Quorlin.exe", true},  // per machine, the zip's own folder inside
        {"c:\\users\\u\\appdata\\local\\microsoft\\winget\\packages\\p.q_src\\quorlin.exe", true},
        {"/home/u/.wine/drive_c/WinGet/Packages/p.q_src/Quorlin.exe", true},
        {"C:\\WinGet\\\\Packages\\\\p.q_src\\Quorlin.exe", true},  // doubled separators
        {"C:\\Users\\u\\AppData\\Local\\Microsoft\\WinGet\\Links\\quorlin.exe", true},
        // Not a package folder.
        {"C:\\WinGet\\Links\\sub\\quorlin.exe", false},
        {"C:\\Tools\\Quorlin\\Quorlin.exe", false},
        {"C:\\Users\\u\\scoop\\apps\\quorlin\\current\\Quorlin.exe", false},
        {"C:\\WinGet\\Packages\\Quorlin.exe", false},      // no package folder in between
        {"C:\\WinGet\\Packages", false},
        {"C:\\WinGetX\\Packages\\p.q_src\\Quorlin.exe", false},
        {"C:\\Packages\\WinGet\\p.q_src\\Quorlin.exe", false},
        {"C:\\WinGet\\Tools\\Packages\\p.q_src\\Quorlin.exe", false},
        {"C:\\Users\\u\\WinGet Packages\\p.q_src\\Quorlin.exe", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWinGetPackagePath(c.exe), c.managed) << c.exe;
}

// The fake executable in a WinGet package folder that can be written, with a settings file left
// beside it: the settings are read from and written to the per-user folder all the same.
class WinGetSettingsTest : public ::testing::Test, protected testing_support::TempIniFolder {
protected:
    void SetUp() override {
        MakeFolder("quorlin-winget-", this);
        package_ = dir / "Microsoft" / "WinGet" / "Packages" /
                   "Publisher.Quorlin_Microsoft.Winget.Source_8wekyb3d8bbwe";
        appData_ = dir / "Roaming";
        fs::create_directories(package_);
        fs::create_directories(appData_);
        fake.moduleFileName = (package_ / "Quorlin.exe").string();
        fake.appDataFolder = appData_.string();
    }
    void TearDown() override { RemoveFolder(); }

    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    FakeDesktop fake;
    fs::path package_, appData_;
};

TEST_F(WinGetSettingsTest, SettingsLiveInAppDataNotInThePackageFolder) {
    const fs::path beside = package_ / "Quorlin.ini";
    const fs::path perUser = appData_ / "Quorlin" / "Quorlin.ini";
    std::ofstream(beside, std::ios::binary) << "[Quorlin]\r\nX=34\r\n";

    TQuorlinIniData d(fake);
    EXPECT_EQ(d.IniFileName(), perUser.string());
    d.LoadFromIni();
    EXPECT_NE(d.X, 34);  // the file beside the executable is not read
    d.X = 12;
    d.SaveToIni();  // creates the per-user folder
    EXPECT_EQ(Read(beside), "[Quorlin]\r\nX=34\r\n");

    // What an upgrade does: the package folder is emptied; the settings stay.
    fs::remove(beside);
    TQuorlinIniData after(fake);
    after.LoadFromIni();
    EXPECT_EQ(after.X, 12);
}

TEST_F(WinGetSettingsTest, WithoutAnAppDataFolderTheFileStaysBeside) {
    fake.appDataFolder.clear();
    const TQuorlinIniData d(fake);
    EXPECT_EQ(d.IniFileName(), (package_ / "Quorlin.ini").string());
}

}  // namespace
}  // namespace quorlin
