// Comma text packing and unpacking, and the integer texts of the settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommaText.h"
#include "common/IntText.h"

namespace quorlin {
namespace {

using Items = std::vector<std::string>;

// Tables of cases drive the comma text packer, the unpacker and the integer parsers, and the
// case's name or text goes into each failure message so that a failing row can be found. Packing
// and unpacking are first checked apart against exact texts and then chained, with the one list
// shape that does not survive the chain in a test of its own. Values that hold a NUL byte are
// built with an explicit length, because a plain literal would be cut at that byte.
struct PackCase {
    const char* name;
    Items items;
    std::string packed;
};

// A single empty item has to be written as two quotes, because an empty text already stands for
// the empty list. With two or more items the commas mark the empty ones, so {"a", "", "b"} needs
// no quotes and becomes a,,b.
TEST(CommaText, Pack) {
    const PackCase cases[] = {
        {"empty list", {}, ""},
        {"one empty item", {""}, "\"\""},
        {"plain items", {"a", "b", "c"}, "a,b,c"},
        {"empty item between", {"a", "", "b"}, "a,,b"},
        {"blank", {"a b", "c"}, "\"a b\",c"},
        {"tab", {"a\tb"}, "\"a\tb\""},
        {"quote doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {"comma", {"a,b"}, "\"a,b\""},
        {"NUL byte", {std::string("a\0b", 3)}, std::string("\"a\0b\"", 5)},
        {"japanese", {"すべての辞書", "011A"}, "すべての辞書,011A"},
        // 0x95 0x5C and 0x83 0x7C: trail bytes that are '\' and '|' in ASCII.
        {"trail 5C and 7C", {"\x95\x5C", "\x83\x7C"}, "\x95\x5C,\x83\x7C"},
        {"two empty items", {"", ""}, ","},
    };
    for (const auto& c : cases) EXPECT_EQ(PackCommaText(c.items), c.packed) << c.name;
}

struct UnpackCase {
    const char* name;
    std::string text;
    Items items;
};

// A comma ends the item before it, so "a," holds one item while ",a" starts with an empty one. A
// blank outside quotes separates like a comma, but blanks beside a comma add no item. If the
// closing quote is missing, the item runs to the end of the text.
TEST(CommaText, Unpack) {
    const UnpackCase cases[] = {
        {"empty text", "", {}},
        {"only blanks", " \t ", {}},
        {"empty middle item", "a,,b", {"a", "", "b"}},
        {"trailing comma adds nothing", "a,", {"a"}},
        {"leading comma", ",a", {"", "a"}},
        {"unquoted blank separates", "a b", {"a", "b"}},
        {"blanks around items", "  a ,  b  ", {"a", "b"}},
        {"quoted with doubled quote", "\"a\"\"b\",c", {"a\"b", "c"}},
        {"quoted blank and comma", "\"x, y\",z", {"x, y", "z"}},
        {"no closing quote", "\"abc def", {"abc def"}},
        {"text right after a quoted item", "\"a\"b", {"a", "b"}},
        {"quoted empty", "\"\"", {""}},
        {"unquoted NUL ends the text", std::string("a\0b,c", 5), {"a"}},
        {"quoted NUL kept", std::string("\"a\0b\",c", 7), {std::string("a\0b", 3), "c"}},
        {"control characters end items", "a\x01" "b", {"a", "b"}},
        {"japanese with blank", "\"辞書 A\",B", {"辞書 A", "B"}},
        // A lead byte before a byte that cannot be a trail byte stands alone.
        {"lone lead byte before comma", "\x81,b", {"\x81", "b"}},
        {"lone lead byte before quote", "\"a\x81\",b", {"a\x81", "b"}},
        {"lone lead byte at the end", "a\x81", {"a\x81"}},
        {"lead and trail kept together", "\x95\x5C\x83\x7C,x", {"\x95\x5C\x83\x7C", "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(UnpackCommaText(c.text), c.items) << c.name;
}

// No list here ends in an empty item unless that is its only item: {""} survives because it is
// packed as two quotes.
TEST(CommaText, PackedListsUnpackToThemselves) {
    const Items lists[] = {
        {"a"},
        {""},
        {"", "a"},
        {"a", "", "b"},
        {" lead", "trail ", "\"", "\"\"", ",", ", ,"},
        {"\x81", "b"},
        {"a \x81", "c"},
        {"\r\n", std::string(1, '\0'), "\x1f"},
        {"Caption", "Frame", "-5", "12", "Edit", "0", "32769", "1"},
    };
    for (const auto& items : lists) {
        EXPECT_EQ(UnpackCommaText(PackCommaText(items)), items) << PackCommaText(items);
    }
}

// The list packs to "a,b," and a trailing comma adds nothing at unpacking, so two items come back.
TEST(CommaText, FinalEmptyItemOfSeveralIsLost) {
    EXPECT_EQ(UnpackCommaText(PackCommaText({"a", "b", ""})), (Items{"a", "b"}));
}

// In rows where ok is false, value is only a filler and is never compared.
struct IntCase {
    const char* text;
    bool ok;
    std::int32_t value;
};

// Decimal texts must fit the signed range, but hexadecimal ones may use all 32 bits and are taken
// as a bit pattern: 0xFFFFFFFF gives -1, while 2147483648 is refused.
TEST(IntText, TryStrToInt) {
    const IntCase cases[] = {
        {"0", true, 0},
        {"1000", true, 1000},
        {"-5", true, -5},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"0x3E8", true, 1000},
        {"0X3e8", true, 1000},
        {"$3E8", true, 1000},
        {"0x00000002", true, 2},
        {"0xFFFFFFFF", true, -1},
        {"$80000000", true, INT32_MIN},
        {"0x100000000", false, 0},
        {"0x", false, 0},  // two characters: read as decimal, which it is not
        {"$", false, 0},
        {"0xG", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"12a", false, 0},
        {" 12", false, 0},
        {"12 ", false, 0},
        {"+12", false, 0},
        {"1.5", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects 12345, so a parser that reports success without writing the result fails
        // here.
        std::int32_t value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        // The default 77 appears in no row either, so it can only come from the fallback.
        EXPECT_EQ(StrToIntDef(c.text, 77), c.ok ? c.value : 77) << c.text;
    }
}

// Handles are unsigned decimal texts of up to 32 bits, kept in a 64-bit variable: 4294967295
// passes and one more is refused. Unlike TryStrToInt, this function takes no hexadecimal form.
TEST(IntText, TryStrToHandle) {
    std::uint64_t h = 0;
    EXPECT_TRUE(TryStrToHandle("0", h));
    EXPECT_EQ(h, 0u);
    EXPECT_TRUE(TryStrToHandle("4294967295", h));
    EXPECT_EQ(h, 4294967295u);
    EXPECT_FALSE(TryStrToHandle("4294967296", h));
    EXPECT_FALSE(TryStrToHandle("-1", h));
    EXPECT_FALSE(TryStrToHandle("", h));
    EXPECT_FALSE(TryStrToHandle("0x10", h));
}

}  // namespace
}  // namespace quorlin
