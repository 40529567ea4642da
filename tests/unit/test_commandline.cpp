// Command-line splitting and the group and word taken from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommandLine.h"
#include "port/fake/FakeDesktop.h"

namespace quorlin {
namespace {

using Items = std::vector<std::string>;

// A quote toggles quoting in the middle of an item too, so ab"c d"e gives the single item abc de.
// Outside quotes a run of spaces, tabs, line breaks or other control bytes such as 0x01 separates
// items once, while "" still yields an empty item. After the program name, backslashes count only
// before a quote: in a\\\"b the first two become one backslash and the third makes the quote
// literal, giving a\"b.
TEST(SplitCommandLine, Table) {
    struct Case {
        std::string line;
        Items expected;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"Quorlin.exe", {"Quorlin.exe"}},
        {"\"C:\\Program Files\\Quorlin\\Quorlin.exe\" word",
         {"C:\\Program Files\\Quorlin\\Quorlin.exe", "word"}},
        // A backslash before the program's closing quote escapes nothing.
        {"\"C:\\Tools\\\" word", {"C:\\Tools\\", "word"}},
        {"Quorlin.exe  a\tb\r\nc\x01" "d", {"Quorlin.exe", "a", "b", "c", "d"}},
        {"Quorlin.exe \"two words\" x", {"Quorlin.exe", "two words", "x"}},
        {"Quorlin.exe ab\"c d\"e", {"Quorlin.exe", "abc de"}},
        {"Quorlin.exe \"\" x", {"Quorlin.exe", "", "x"}},
        {"Quorlin.exe \"open", {"Quorlin.exe", "open"}},
        // Backslashes as the C runtime reads them.
        {"Quorlin.exe C:\\dir\\ x", {"Quorlin.exe", "C:\\dir\\", "x"}},
        {"Quorlin.exe a\\\"b", {"Quorlin.exe", "a\"b"}},
        {"Quorlin.exe \"a\\\\\" b", {"Quorlin.exe", "a\\", "b"}},
        {"Quorlin.exe a\\\\\\\"b", {"Quorlin.exe", "a\\\"b"}},
        // Trail bytes 0x5C ("表", "ソ") are no backslashes, also right before a quote.
        {"Quorlin.exe 表", {"Quorlin.exe", "表"}},
        {"Quorlin.exe \"表\" x", {"Quorlin.exe", "表", "x"}},
        {"\"C:\\ソフト\\Quorlin.exe\" \"表 ソ\"", {"C:\\ソフト\\Quorlin.exe", "表 ソ"}},
        // A lead byte without a valid trail byte stands alone.
        {"Quorlin.exe ab\x82", {"Quorlin.exe", "ab\x82"}},
        {"Quorlin.exe \"ab\x82\" c", {"Quorlin.exe", "ab\x82", "c"}},
        {"Quorlin.exe \x82 c", {"Quorlin.exe", "\x82", "c"}},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the streamed line tells which
        // row failed.
        EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
    }
}

// Built with another execution character set, such as UTF-8, these literals would hold no 0x5C
// byte, and the trail-byte rows would no longer test anything.
TEST(SplitCommandLine, LiteralsAreCodePage932) {
    // The cases above depend on these bytes.
    EXPECT_EQ(std::string("表"), "\x95\x5C");
    EXPECT_EQ(std::string("ソ"), "\x83\x5C");
}

// The switch counts only in lower case and directly after the program name; otherwise the first
// argument is the word, so -G x y gives the word -G. After -g comes the group, then the word, and
// further items are ignored.
TEST(ParseCommandLine, Table) {
    struct Case {
        std::string line, group, word;
    } cases[] = {
        {"Quorlin.exe", "", ""},
        {"\"C:\\Program Files\\Quorlin.exe\"", "", ""},
        {"Quorlin.exe -g", "", ""},
        {"Quorlin.exe -g \"\"", "", ""},
        {"Quorlin.exe -g grp", "grp", ""},
        {"Quorlin.exe -g grp word", "grp", "word"},
        {"Quorlin.exe -g grp word extra", "grp", "word"},
        {"Quorlin.exe -g \"\" word", "", "word"},
        {"Quorlin.exe -G x y", "", "-G"},
        {"Quorlin.exe two words", "", "two"},
        {"Quorlin.exe \"two words\"", "", "two words"},
        {"Quorlin.exe word -g grp", "", "word"},
        {"Quorlin.exe\t-g\t英語\t表示", "英語", "表示"},
        {"Quorlin.exe 表", "", "表"},
        {"Quorlin.exe \"表\"", "", "表"},
        {"Quorlin.exe -g \"英 和\" \"ソフト 表\"", "英 和", "ソフト 表"},
    };
    for (const Case& c : cases) {
        // Both start non-empty so that rows expecting "" prove that the call clears its outputs.
        std::string group = "old", word = "old";
        ParseCommandLine(c.line, group, word);
        EXPECT_EQ(group, c.group) << c.line;
        EXPECT_EQ(word, c.word) << c.line;
    }
}

TEST(ParseCommandLine, ReadsTheProcessCommandLine) {
    FakeDesktop desk;
    desk.commandLine = "\"C:\\Quorlin\\Quorlin.exe\" -g 英語 apple";
    std::string group, word;
    ParseCommandLine(desk, group, word);
    EXPECT_EQ(group, "英語");
    EXPECT_EQ(word, "apple");
    // The overload taking the desktop must fetch the command line through the port, and just once.
    EXPECT_EQ(desk.Calls(PortCall::GetCommandLine).size(), 1u);
}

}  // namespace
}  // namespace quorlin
