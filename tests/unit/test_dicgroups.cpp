// Dictionary group slots.
#include <gtest/gtest.h>

#include "settings/QuorlinDicGroupUnit.h"
#include "settings/HotKeyText.h"

namespace quorlin {
namespace {

// A group slot is one comma text with a name and a hotkey text, from which the key combination is
// worked out at reading, and a fixed set of seventeen slots holds the groups. The tests set Text
// directly or through the setters and compare the other side, including hand-edited texts, extra
// fields and repeated writes. The set is never resized: clearing and assigning only change the
// texts in the slots.
struct SlotCase {
    const char* text;
    const char* name;
    const char* hotKey;
    std::uint16_t shortCut;
};

// The combination is the key code plus modifier bits: 011A gives 0x4000 for Ctrl, 0x2000 for Shift
// and 0x41 for A, together 0x6041. In "Group" the first three letters fill the flag places without
// setting any, and the key is the u after them.
TEST(DicGroupItem, Fields) {
    const SlotCase cases[] = {
        {"", "", "", 0},
        {"Reading", "Reading", "", 0},
        {"Reading,011A", "Reading", "011A", 0x6041},
        {"\"My Group\",100F4", "My Group", "100F4", 0x8073},
        {"My Group", "My", "Group", 0x55},  // hand-edited: "Group" is the U key without modifiers
        {"\"a,b\",", "a,b", "", 0},
        {"グループ5", "グループ5", "", 0},
        {"\"say \"\"x\"\"\",001B", "say \"x\"", "001B", 0x2042},  // the name keeps its quotes
    };
    for (const auto& c : cases) {
        TQuorlinDicGroupItem slot;
        slot.Text = c.text;
        EXPECT_EQ(slot.Name(), c.name) << c.text;
        EXPECT_EQ(slot.HotKeyText(), c.hotKey) << c.text;
        EXPECT_EQ(slot.ShortCut(), c.shortCut) << c.text;
        EXPECT_EQ(slot.GetField(2), "") << c.text;
    }
}

TEST(DicGroupItem, SetHotKeyOnEmptySlot) {
    TQuorlinDicGroupItem slot;
    slot.SetHotKeyText("011A");
    EXPECT_EQ(slot.Text, ",011A");
    EXPECT_EQ(slot.Name(), "");
    EXPECT_EQ(slot.HotKeyText(), "011A");
}

TEST(DicGroupItem, NamesWithBlankOrCommaRoundTrip) {
    for (const char* name : {"My Group", "a,b", " lead", "辞書 表", "\"q\""}) {
        TQuorlinDicGroupItem slot;
        slot.SetName(name);
        // Writing the hotkey rewrites the slot that already holds the name, so the name has to
        // survive a second packing.
        slot.SetHotKeyText("010Z");
        EXPECT_EQ(slot.Name(), name) << slot.Text;
        EXPECT_EQ(slot.HotKeyText(), "010Z") << slot.Text;
    }
}

TEST(DicGroupItem, WritesSettleInOneStep) {
    TQuorlinDicGroupItem slot;
    slot.Text = "n,011A,x,,";
    slot.SetName("m");
    EXPECT_EQ(slot.Text, "m,011A,x");
    slot.SetName("m");
    EXPECT_EQ(slot.Text, "m,011A,x");
}

// Index 2 cannot be written even when a third field exists, yet that field is kept when the name
// changes.
TEST(DicGroupItem, OutOfRangeFieldAndExtraFields) {
    TQuorlinDicGroupItem slot;
    slot.Text = "n,011A,extra";
    slot.SetField(2, "x");
    EXPECT_EQ(slot.Text, "n,011A,extra");
    slot.SetName("m");
    EXPECT_EQ(slot.Text, "m,011A,extra");
}

TEST(DicGroups, CountClearAssign) {
    TQuorlinDicGroups a, b;
    EXPECT_EQ(a.Count(), 17);
    for (int n = 0; n < a.Count(); ++n) EXPECT_EQ(a.Items(n).Text, "");
    a.Items(0).Text = "all";
    a.Items(16).Text = "last,011Z";
    // Every slot of b is filled first, so Assign must also overwrite with the empty texts of a.
    for (int n = 0; n < b.Count(); ++n) b.Items(n).Text = "old";
    b.Assign(a);
    for (int n = 0; n < 17; ++n) EXPECT_EQ(b.Items(n).Text, a.Items(n).Text) << n;
    b.Items(0).Text = "changed";
    EXPECT_EQ(a.Items(0).Text, "all");
    b.Clear();
    EXPECT_EQ(b.Count(), 17);
    for (int n = 0; n < 17; ++n) EXPECT_EQ(b.Items(n).Text, "") << n;
}

}  // namespace
}  // namespace quorlin
