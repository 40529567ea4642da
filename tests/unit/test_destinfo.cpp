// Destination records and the destination list.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "settings/QuorlinDestInfoUnit.h"

namespace quorlin {
namespace {

// A destination record is one comma text with eight indexed fields, and the list holds such
// records and turns them into lines and back. Setters are checked against the exact Text they
// leave, getters against what such a text yields, even when it is empty, too short or edited by
// hand. Writes must be stable, so that storing the same value twice leaves the same text. The list
// tests then cover line breaks, copying, moving and index errors. Group 0 belongs to every record,
// so it shows up even in an empty one.
TEST(DestInfo, EmptyRecordReadsEmptyFields) {
    const TQuorlinDestInfo d;
    for (int i = 0; i < TQuorlinDestInfo::FieldCount; ++i) EXPECT_EQ(d.GetField(i), "") << i;
    EXPECT_EQ(d.Caption(), "");
    EXPECT_EQ(d.Groups(), GroupBit(0));
    EXPECT_EQ(d.ExactCaption(), 0);
}

TEST(DestInfo, FieldsByIndex) {
    const TQuorlinDestInfo d("Title,Frame,-4,17,Edit,1234,6,1");
    EXPECT_EQ(d.Caption(), "Title");
    EXPECT_EQ(d.FrameClass(), "Frame");
    EXPECT_EQ(d.OffsetX(), "-4");
    EXPECT_EQ(d.OffsetY(), "17");
    EXPECT_EQ(d.ControlClass(), "Edit");
    EXPECT_EQ(d.Handle(), "1234");
    // Bit n of the number stands for group n + 1: 6 is binary 110, so bits 1 and 2 give groups 2
    // and 3. Group 0 has no bit and is added at every read.
    EXPECT_EQ(d.Groups(), GroupBit(0) | GroupBit(2) | GroupBit(3));
    EXPECT_EQ(d.ExactCaption(), 1);
    // A field index outside 0 to 7 reads as empty text, whereas the list throws on a bad index.
    EXPECT_EQ(d.GetField(8), "");
    EXPECT_EQ(d.GetField(-1), "");
}

// Writing one field fills the record up to eight fields, hence the seven commas after the caption.
TEST(DestInfo, CaptionWithBlanksIsQuotedAndPadded) {
    TQuorlinDestInfo d;
    d.SetCaption("My Dictionary");
    EXPECT_EQ(d.Text, "\"My Dictionary\",,,,,,,");
    EXPECT_EQ(d.Caption(), "My Dictionary");
}

// The quotes are stored, doubled by the packer, and GetField still returns them; only Caption
// leaves them out when it reads.
TEST(DestInfo, CaptionDropsEveryQuote) {
    TQuorlinDestInfo d;
    d.SetCaption("say \"hi\"");
    EXPECT_EQ(d.Text, "\"say \"\"hi\"\"\",,,,,,,");
    EXPECT_EQ(d.GetField(0), "say \"hi\"");
    EXPECT_EQ(d.Caption(), "say hi");
}

TEST(DestInfo, JapaneseCaptionKeepsItsBytes) {
    // "表示" holds the trail byte 0x5C; "ポ" is 0x83 0x7C.
    TQuorlinDestInfo d;
    d.SetCaption("表示 ポ");
    // This second write rewrites a record that already holds the caption, so the double-byte
    // characters must survive that too.
    d.SetFrameClass("TForm");
    EXPECT_EQ(d.Caption(), "表示 ポ");
    EXPECT_EQ(d.FrameClass(), "TForm");
}

// The blank splits the caption into two items, so every later field moves up by one and the record
// has nine.
TEST(DestInfo, UnquotedBlankInHandEditedCaptionShiftsFields) {
    const TQuorlinDestInfo d("My Dict,Frame,1,2,Edit,0,0,0");
    EXPECT_EQ(d.Caption(), "My");
    EXPECT_EQ(d.FrameClass(), "Dict");
    EXPECT_EQ(d.OffsetX(), "Frame");
    EXPECT_EQ(d.ExactCaption(), 0);  // field 7 is now "0", field 8 the last "0"
}

// Handle has index 5, so five commas stand before the value and two after it, for the empty fields
// 6 and 7.
TEST(DestInfo, WriteOneFieldOfEmptyRecord) {
    TQuorlinDestInfo d;
    d.SetHandle("99");
    EXPECT_EQ(d.Text, ",,,,,99,,");
    d.SetField(8, "x");  // out of range: nothing happens
    d.SetField(-1, "x");
    EXPECT_EQ(d.Text, ",,,,,99,,");
}

// Take "a,b,1,2,c,5,,,,,,,": fields 6 and 7 are kept although empty, and the rest goes, which
// leaves "a,b,1,2,c,0,,". The next write unpacks only seven items from that, and filling up to
// eight brings the same text back. An empty field with text behind it, as in "0,,x", must stay, or
// x would move to another index.
TEST(DestInfo, WritesSettleInOneStep) {
    // Packed, a final empty item is lost at the next unpacking: empty fields at the end beyond
    // the eighth are dropped at once, so that writing again changes nothing.
    struct Case {
        const char* before;
        const char* after;  // after writing Handle "0"
    };
    const Case cases[] = {
        {"a,b,1,2,c,5,0,0,,,", "a,b,1,2,c,0,0,0"},
        {"a,b,1,2,c,5,0,0,x,,", "a,b,1,2,c,0,0,0,x"},
        {"a,b,1,2,c,5,0,0,,x", "a,b,1,2,c,0,0,0,,x"},
        {"a,b,1,2,c,5,,,,,,,", "a,b,1,2,c,0,,"},
        {"a,b,1,2,c,5,,,\"\",\"\"", "a,b,1,2,c,0,,"},
        {"a,b,1,2,c,5,,", "a,b,1,2,c,0,,"},
        {"", ",,,,,0,,"},
    };
    for (const Case& c : cases) {
        // Both checks below can fail for the same record, so the trace adds its starting text to
        // either message.
        SCOPED_TRACE(c.before);
        TQuorlinDestInfo d(c.before);
        d.SetHandle("0");
        EXPECT_EQ(d.Text, c.after);
        d.SetHandle("0");
        EXPECT_EQ(d.Text, c.after);
    }
}

// Fields past the eighth cannot be reached through SetField, but a write to another field must
// carry them along.
TEST(DestInfo, ExtraFieldsSurviveWrites) {
    TQuorlinDestInfo d("a,b,1,2,c,5,0,0,extra1,extra2");
    d.SetHandle("0");
    EXPECT_EQ(d.Text, "a,b,1,2,c,0,0,0,extra1,extra2");
}

struct GroupCase {
    const char* bits;
    TGroupSet groups;
};

// Text that is not an integer counts as 0, which leaves group 0 alone. For 32769, which is 32768 +
// 1, bits 15 and 0 are set, so groups 16 and 1 join it.
TEST(DestInfo, GroupsRead) {
    const GroupCase cases[] = {
        {"", GroupBit(0)},
        {"0", GroupBit(0)},
        {"abc", GroupBit(0)},
        {"1", GroupBit(0) | GroupBit(1)},
        {"32769", GroupBit(0) | GroupBit(1) | GroupBit(16)},
        {"-1", 0x1FFFFu},      // every group 0..16, higher bits ignored
        {"65536", GroupBit(0)},  // bit 16 would be group 17
        {"0x3", GroupBit(0) | GroupBit(1) | GroupBit(2)},
    };
    for (const auto& c : cases) {
        TQuorlinDestInfo d;
        d.SetField(TQuorlinDestInfo::Field::fGroupBits, c.bits);
        EXPECT_EQ(d.Groups(), c.groups) << c.bits;
    }
}

// Writing reverses the shift: group n goes to bit n - 1, and group 0 is not stored because reading
// adds it anyway.
TEST(DestInfo, GroupsWrite) {
    TQuorlinDestInfo d;
    d.SetGroups(GroupBit(0) | GroupBit(1) | GroupBit(16));
    EXPECT_EQ(d.GetField(TQuorlinDestInfo::Field::fGroupBits), "32769");
    EXPECT_EQ(d.Groups(), GroupBit(0) | GroupBit(1) | GroupBit(16));
    d.SetGroups(GroupBit(17) | GroupBit(20));  // above 16: ignored
    EXPECT_EQ(d.GetField(TQuorlinDestInfo::Field::fGroupBits), "0");
    d.SetGroups(0x1FFFFu);
    // All seventeen groups give only sixteen bits, 65535, since group 0 has none.
    EXPECT_EQ(d.GetField(TQuorlinDestInfo::Field::fGroupBits), "65535");
}

TEST(DestInfo, ExactCaption) {
    TQuorlinDestInfo d;
    d.SetExactCaption(true);
    EXPECT_EQ(d.GetField(TQuorlinDestInfo::Field::fExactCaption), "1");
    EXPECT_EQ(d.ExactCaption(), 1);
    d.SetExactCaption(false);
    EXPECT_EQ(d.GetField(TQuorlinDestInfo::Field::fExactCaption), "0");
    // A text that is not a number reads as 0, the same as an empty field.
    d.SetField(TQuorlinDestInfo::Field::fExactCaption, "yes");
    EXPECT_EQ(d.ExactCaption(), 0);
}

struct ListTextCase {
    const char* name;
    std::string text;
    std::vector<std::string> records;
};

// CR LF, a lone LF and a lone CR each end a record. A break at the very end closes the last record
// and does not open another, so "\r\n" alone is one empty record.
TEST(DestInfoStrings, SetText) {
    const ListTextCase cases[] = {
        {"empty", "", {}},
        {"single line feeds", "a\nb\nc", {"a", "b", "c"}},
        {"empty line between", "a\r\n\r\nb", {"a", "", "b"}},
        {"final break adds nothing", "a\r\nb\r\n", {"a", "b"}},
        {"lone carriage returns", "a\rb\r", {"a", "b"}},
        {"only a break", "\r\n", {""}},
    };
    for (const auto& c : cases) {
        TQuorlinDestInfoStrings list;
        // The old record shows that SetText replaces the content and does not append to it.
        list.Add("old");
        list.SetText(c.text);
        // The assertion has to be fatal: with a wrong count, the loop below could read past the
        // end of the expected records.
        ASSERT_EQ(list.Count(), static_cast<int>(c.records.size())) << c.name;
        for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i).Text, c.records[i]) << c.name;
    }
}

// An empty record shows as a bare break, which keeps a list with one empty record apart from an
// empty list, whose text is empty.
TEST(DestInfoStrings, TextEndsEveryRecordWithBreak) {
    TQuorlinDestInfoStrings list;
    EXPECT_EQ(list.Text(), "");
    list.Add("a,b");
    list.Add("");
    EXPECT_EQ(list.Text(), "a,b\r\n\r\n");
}

TEST(DestInfoStrings, AssignMakesIndependentCopy) {
    TQuorlinDestInfoStrings a, b;
    a.Add("x,1");
    a.Add("line\nbreak");  // a record whose text holds a break stays one record
    b.Add("old");
    b.Assign(a);
    // Copying by way of Text and SetText would split the second record at its line feed and give
    // three.
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.Items(1).Text, "line\nbreak");
    b.Items(0).SetHandle("7");
    EXPECT_EQ(a.Items(0).Text, "x,1");
    EXPECT_NE(&a.Items(0), &b.Items(0));
}

TEST(DestInfoStrings, IndexOutOfRange) {
    TQuorlinDestInfoStrings list;
    list.Add("a");
    EXPECT_THROW(list.Items(1), std::out_of_range);
    EXPECT_THROW(list.Items(-1), std::out_of_range);
    // The message is part of what is checked, and it must carry the index asked for, so the
    // exception is caught by hand here. FAIL is reached only if nothing was thrown.
    try {
        list.Items(5);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "リストのインデックスが範囲を超えています (5)");
    }
    EXPECT_THROW(list.Delete(3), std::out_of_range);
}

// The second argument of Move is the index the record has afterwards: moving a from 0 to 2 in a,
// b, c, d gives b, c, a, d.
TEST(DestInfoStrings, DeleteAndMove) {
    TQuorlinDestInfoStrings list;
    list.SetText("a\nb\nc\nd");
    list.Move(0, 2);
    EXPECT_EQ(list.Text(), "b\r\nc\r\na\r\nd\r\n");
    list.Move(3, 0);
    EXPECT_EQ(list.Text(), "d\r\nb\r\nc\r\na\r\n");
    list.Delete(1);
    EXPECT_EQ(list.Text(), "d\r\nc\r\na\r\n");
    // The target must be the index of an existing record, so 3 is refused in a list of three, even
    // though it would mean the end.
    EXPECT_THROW(list.Move(0, 3), std::out_of_range);
}

}  // namespace
}  // namespace quorlin
