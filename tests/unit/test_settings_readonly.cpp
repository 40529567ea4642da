// The settings dialog's OK on a write-protected settings file: the file stays as it is and the
// dialog shows the write error.
#include "SettingsTestSupport.h"

namespace quorlin {
namespace {

using testing_support::SettingsFixture;

TEST_F(SettingsFixture, ReadOnlyFileShowsTheWriteErrorAndStaysUntouched) {
    const std::string before = "[Quorlin]\r\nStayOnTop=1\r\n";
    Open(before, true);
    std::filesystem::permissions(IniPath(), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    dlg->CheckClicked(SC::chkStayOnTop, false);
    EXPECT_FALSE(dlg->FormCloseQuery(true));
    std::filesystem::permissions(IniPath(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box(IniPath() + " に書き込めません")});
    EXPECT_TRUE(desk.Calls(PortCall::ReplaceFile).empty());
    EXPECT_EQ(ReadIni(), before);
}

}  // namespace
}  // namespace quorlin
