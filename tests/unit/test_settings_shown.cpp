// The settings the dialog's pages show through their description (QuorlinSettingFields.h):
// each control shows its setting and OK stores it back, for every row, without a list here.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "SettingsTestSupport.h"

namespace quorlin {
namespace {

using testing_support::SettingsFixture;
using D = TQuorlinIniData;

// One of boolean and msec is set and the other is null. The test chooses its branch by boolean
// alone, so a row with both null would dereference a null member pointer in the msec branch.
struct ShownRow {
    const char* name;
    SettingsPage page;
    SettingsControl control;
    bool D::*boolean;
    std::int32_t D::*msec;
};

constexpr ShownRow BoolRow(const char* name, SettingsPage page, SettingsControl c, bool D::*f) {
    return {name, page, c, f, nullptr};
}
constexpr ShownRow MsecRow(const char* name, SettingsPage page, SettingsControl c,
                           std::int32_t D::*f) {
    return {name, page, c, nullptr, f};
}

#define TEST_NOT_SHOWN(shape, name, value)
// The shape is pasted onto Row, so a Bool row calls BoolRow and an Msec row calls MsecRow. The
// name serves twice, as the trace text and as the member pointer &D::name; the trailing comma
// separates the array elements.
#define TEST_SHOWN(shape, name, value, page, control) \
    shape##Row(#name, SettingsPage::page, SettingsControl::control, &D::name),
#define TEST_NO_LIST()
const ShownRow kShown[] = {QUORLIN_SETTING_FIELDS(TEST_NOT_SHOWN, TEST_SHOWN, TEST_NO_LIST)};
#undef TEST_NOT_SHOWN
#undef TEST_SHOWN
#undef TEST_NO_LIST

class ShownSettingsTest : public SettingsFixture {};

TEST_F(ShownSettingsTest, EachControlShowsItsSettingAndOkStoresWhatItShows) {
    for (const ShownRow& row : kShown) {
        SCOPED_TRACE(row.name);
        // The rows share one path, so a file left by the previous row's OK has to go before the
        // defaults are loaded.
        std::filesystem::remove(IniPath());
        TQuorlinIniData data(desk);
        data.LoadFromIni();  // the defaults and the default group names
        // The value is moved off its default, so a control that was never filled from the data
        // does not pass by accident. 2300 ms must appear as "2.3" seconds, and the typed "4.5"
        // must come back as 4500.
        if (row.boolean) data.*row.boolean = !(data.*row.boolean);
        else data.*row.msec = 2300;
        OpenOn(data);
        if (row.boolean) {
            EXPECT_EQ(C(row.control).checked, data.*row.boolean);
            dlg->CheckClicked(row.control, !(data.*row.boolean));
        } else {
            EXPECT_EQ(C(row.control).text, "2.3");
            dlg->TextChanged(row.control, "4.5");
        }
        ASSERT_TRUE(dlg->FormCloseQuery(true));
        // data keeps the value the dialog was opened with, so the stored setting is expected to be
        // its opposite.
        if (row.boolean) EXPECT_EQ(dlg->GetIniData().*row.boolean, !(data.*row.boolean));
        else EXPECT_EQ(dlg->GetIniData().*row.msec, 4500);
    }
}

}  // namespace
}  // namespace quorlin
