// The in-memory INI document: parsing, reading, writing and serialising.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/IniFile.h"

namespace quorlin {
namespace {

using Names = std::vector<std::string>;

// The constructor and Serialize run with no edit in between, so each input must come back byte for
// byte. The rows hold what a parser could easily tidy up by mistake: blanks around a heading, a
// line without an equals sign, repeated sections, a missing final break and two kinds of break in
// one file.
TEST(IniFile, UneditedDocumentSerialisesToItsBytes) {
    // The row with NUL bytes passes a length because a string built from the bare literal would
    // stop at the first NUL. Its 16 counts the 15 written bytes plus the literal's own terminator,
    // so that document ends in a NUL with no break after it.
    const std::string files[] = {
        "",
        "\r\n",
        "[Quorlin]\r\nX=1\r\n",
        "[Quorlin]\nX=1\nY=2",                         // LF, no final break
        "[A]\rk=v\r\r[B]\r",                           // CR only
        "; header comment\r\n\r\n[A]\nk = v \r\n  [ B ]  \r\nno equals sign\r\n=empty key\r\n",
        "[A]\r\nx=1\r\n[a]\r\nx=2\r\n[A]\r\n",        // duplicate sections
        std::string("[A]\r\nk=\0v\r\n\0\0\r\n", 16),  // NUL bytes
        "[表示]\r\n\x95\x5C=\x83\x7C\x95\x5C\r\n",    // trail bytes 0x5C and 0x7C
        "\xEF\xBB\xBF[A]\r\n",
        "[Unclosed\r\nk=v\r\n[A] trailing text\r\n",
        "   \r\n\t\r\n",
    };
    for (const auto& bytes : files) {
        const IniFile ini(bytes);
        EXPECT_EQ(ini.Serialize(), bytes);
    }
}

// One lookup in one file. `found` is kept apart from `value` because a key with an empty value and
// a missing key would otherwise look alike; `value` is compared only where `found` is true.
struct ReadCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    bool found;
    std::string value;
};

// Lookups stop at the first match: with [Q] followed by [q], a key that stands only in the second
// one is not found. Names are compared without regard to ASCII case, while the bytes of a
// double-byte character must match exactly, so \x83\x41 does not match \x83\x61.
TEST(IniFile, ReadValue) {
    // Longer than the 2047 bytes a read returns, so the expected value is the first 2047. Two
    // further rows put a two-byte character at that limit: after 2046 letters it would end at byte
    // 2048 and is dropped whole, leaving 2046; after 2045 letters it ends at byte 2047 and stays.
    const std::string longA(3000, 'a');
    const ReadCase cases[] = {
        {"plain", "[Q]\r\nX=5\r\n", "Q", "X", true, "5"},
        {"blanks around key and value", "[Q]\r\n  X \t=  5 6 \t\r\n", "Q", "X", true, "5 6"},
        {"section and key case", "[quorlin]\r\nstartdelay=7\r\n", "QUORLIN", "StartDelay", true, "7"},
        {"blanks in the heading", "  [ Q ]  \r\nX=1\r\n", "Q", "X", true, "1"},
        {"empty value is present", "[Q]\r\nX=\r\n", "Q", "X", true, ""},
        {"missing key", "[Q]\r\nX=1\r\n", "Q", "Y", false, ""},
        {"missing section", "[Q]\r\nX=1\r\n", "R", "X", false, ""},
        {"missing file", "", "Q", "X", false, ""},
        {"equals sign inside the value", "[Q]\r\nX=a=b\r\n", "Q", "X", true, "a=b"},
        {"quotes are kept", "[Q]\r\nX=\"a b\"\r\n", "Q", "X", true, "\"a b\""},
        {"first duplicate key wins", "[Q]\r\nX=1\r\nx=2\r\n", "Q", "X", true, "1"},
        {"first duplicate section is read", "[Q]\r\nX=1\r\n[q]\r\nX=2\r\nY=3\r\n", "Q", "X", true, "1"},
        {"later duplicate section is not read", "[Q]\r\nX=1\r\n[q]\r\nY=3\r\n", "Q", "Y", false, ""},
        {"line without equals sign is no key", "[Q]\r\nX\r\n", "Q", "X", false, ""},
        {"comment is no key", "[Q]\r\n;X=1\r\n", "Q", ";X", false, ""},
        {"empty key name is no key", "[Q]\r\n=1\r\n", "Q", "", false, ""},
        {"key before any section", "X=1\r\n[Q]\r\n", "Q", "X", false, ""},
        {"unclosed heading is an ordinary line", "[Q]\r\n[R\r\nX=1\r\n", "Q", "X", true, "1"},
        {"LF file", "[Q]\nX=1\nY=2", "Q", "Y", true, "2"},
        {"CR file", "[Q]\rX=1\rY=2\r", "Q", "Y", true, "2"},
        {"trail bytes 5C and 7C", "[Q]\r\nT=\x95\x5C\x83\x7C\r\n", "Q", "T", true, "\x95\x5C\x83\x7C"},
        {"double-byte heading with trail 5D", "[\x81\x5Dx]\r\nK=1\r\n", "\x81\x5Dx", "K", true, "1"},
        {"double-byte keys are not case-folded", "[Q]\r\n\x83\x41=1\r\n", "Q", "\x83\x61", false, ""},
        {"double-byte key found", "[Q]\r\n\x83\x41=1\r\n", "Q", "\x83\x41", true, "1"},
        {"value cut to 2047 bytes", "[Q]\r\nH=" + longA + "\r\n", "Q", "H", true, longA.substr(0, 2047)},
        {"cut never splits a character", "[Q]\r\nH=" + std::string(2046, 'a') + "表\r\n", "Q", "H", true,
         std::string(2046, 'a')},
        {"value of 2047 bytes kept", "[Q]\r\nH=" + std::string(2045, 'a') + "表\r\n", "Q", "H", true,
         std::string(2045, 'a') + "表"},
        {"value ends at a NUL, blanks before it dropped", std::string("[Q]\r\nk=a b \0c\r\n", 15), "Q",
         "k", true, "a b"},
        {"value of NUL bytes only is empty", std::string("[Q]\r\nk=\t\0\0\r\n", 12), "Q", "k", true, ""},
    };
    for (const auto& c : cases) {
        const IniFile ini(c.file);
        // Preset to a text that no row expects, so a row with an empty value passes only if
        // ReadValue really assigns the empty string.
        std::string value = "unchanged";
        EXPECT_EQ(ini.ReadValue(c.section, c.key, value), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.name;
        }
        // The default stands in for a missing key only. For "X=" the result must be the empty
        // string and not "def".
        EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.found ? c.value : "def") << c.name;
    }
}

TEST(IniFile, ReadKeys) {
    // Section D is read by the name "d". The comment and the plain line give no key, "7=" counts
    // although its value is empty, and the second 3 is listed again. The 9 stands under a later
    // [d], which is not read, so the list is 3, 0, 7, 3 in file order.
    const IniFile ini("[D]\r\n3=a\r\n; note\r\n 0 = b\r\nplain line\r\n7=\r\n3=c\r\n[E]\r\n[d]\r\n9=x\r\n");
    EXPECT_EQ(ini.ReadKeys("d"), (Names{"3", "0", "7", "3"}));
    EXPECT_EQ(ini.ReadKeys("E"), Names{});
    // ReadKeys gives the same empty list for a section without keys and for a missing one;
    // SectionExists is what tells E from F.
    EXPECT_TRUE(ini.SectionExists("E"));
    EXPECT_FALSE(ini.SectionExists("F"));
    EXPECT_EQ(ini.ReadKeys("F"), Names{});
}

// The limit cuts the list between names and never inside one: 163 names take 16300 bytes and the
// final NUL makes 16301, while a 164th name would need 16401.
TEST(IniFile, KeyListIsLimitedLikeItsBuffer) {
    // Names of 99 bytes take 100 bytes each; with the final NUL, 163 of them fit in 16384 bytes.
    std::string file = "[S]\r\n";
    for (int i = 0; i < 200; ++i) {
        // The number in front keeps the names distinct and shows their position after the padding
        // to 99 bytes.
        std::string name = std::to_string(1000 + i);
        name.resize(99, 'k');
        file += name + "=v\r\n";
    }
    const IniFile ini(file);
    const Names names = ini.ReadKeys("S");
    // A fatal check, because back() below must not run on an empty list.
    ASSERT_EQ(names.size(), 163u);
    // Number 1162 belongs to i = 162, the 163rd name, so the list keeps the names from the front
    // and drops the rest.
    EXPECT_EQ(names.back().substr(0, 4), "1162");
}

// One write to one document. `after` is the whole file, so a row also fails when a line other than
// the written one changes.
struct WriteCase {
    const char* name;
    std::string before;
    std::string section, key, value;
    std::string after;
};

// An existing key is changed in place: the text up to its value stays, so "  K = 5 " becomes "  K
// = 10", and the blank behind the old value goes. If the value already reads the same, the line is
// not touched at all. A new key goes behind the last line of its section that is not blank, which
// keeps the blank lines in front of the next heading.
TEST(IniFile, WriteString) {
    // Names that would not read back as themselves are refused, and no heading is added for them
    // either: "a=b" would read as key a, ";k" as a comment, and after "a\x81" the closing bracket
    // would be taken as a trail byte. In "\x81\x5Dx" the 0x5D is itself a trail byte, so that
    // section can be written. Breaks in a value turn into blanks one byte at a time, so
    // "a\r\n[S]\nb" cannot start a new heading.
    const WriteCase cases[] = {
        {"empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"existing key keeps its spelling and blanks", "[s]\r\n  K = 5 \r\n", "S", "k", "10",
         "[s]\r\n  K = 10\r\n"},
        {"unchanged value keeps the line", "[S]\r\n  K = 5 \r\n", "S", "K", "5", "[S]\r\n  K = 5 \r\n"},
        {"empty old value", "[S]\r\nK=\r\n", "S", "K", "1", "[S]\r\nK=1\r\n"},
        {"new key after the last line of its section", "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n", "A", "c", "2",
         "[A]\r\na=1\r\nc=2\r\n\r\n[B]\r\nb=1\r\n"},
        {"new key after a comment", "[A]\r\na=1\r\n; end\r\n[B]\r\n", "A", "c", "2",
         "[A]\r\na=1\r\n; end\r\nc=2\r\n[B]\r\n"},
        {"new key under a bare heading", "[A]\r\n[B]\r\n", "A", "c", "2", "[A]\r\nc=2\r\n[B]\r\n"},
        {"new section at the end", "[A]\r\na=1\r\n", "B", "x", "1", "[A]\r\na=1\r\n[B]\r\nx=1\r\n"},
        {"no final break", "[A]\r\na=1", "B", "x", "1", "[A]\r\na=1\r\n[B]\r\nx=1\r\n"},
        {"no final break, same section", "[A]\r\na=1", "A", "x", "1", "[A]\r\na=1\r\nx=1\r\n"},
        {"bare heading without break", "[A]", "A", "x", "1", "[A]\r\nx=1\r\n"},
        {"LF file gets LF lines", "[A]\na=1\n", "B", "x", "1", "[A]\na=1\n[B]\nx=1\n"},
        {"CR file gets CR lines", "[A]\ra=1\r", "A", "x", "1", "[A]\ra=1\rx=1\r"},
        {"first duplicate key is written", "[A]\r\nk=1\r\nk=2\r\n", "A", "K", "3", "[A]\r\nk=3\r\nk=2\r\n"},
        {"first duplicate section is written", "[A]\r\n[B]\r\n[a]\r\n", "A", "k", "1",
         "[A]\r\nk=1\r\n[B]\r\n[a]\r\n"},
        {"line breaks in a value become blanks", "", "S", "k", "a\r\n[S]\nb", "[S]\r\nk=a  [S] b\r\n"},
        {"NUL in a value becomes a blank", "", "S", "k", std::string("a\0b", 3), "[S]\r\nk=a b\r\n"},
        // The old value reads as empty (it ends at the NUL): written like an empty one, so that
        // the next write of the same line gives the same bytes.
        {"old value ending at a NUL after blanks", std::string("[S]\r\nk=\t\0x\r\n", 12), "S", "k",
         "v", "[S]\r\nk=v\r\n"},
        {"the same value as a value ending at a NUL keeps the line",
         std::string("[S]\r\nk=a \0x\r\n", 13), "S", "k", "a", std::string("[S]\r\nk=a \0x\r\n", 13)},
        {"equals sign in the value", "", "S", "k", "a=b", "[S]\r\nk=a=b\r\n"},
        // The reader drops the blanks around a value: written without them, it reads the same
        // and the next write of it keeps the line (fuzz find: a list line split at an "=").
        {"blanks around a new value", "", "S", "k", " \ta b\t ", "[S]\r\nk=a b\r\n"},
        {"blanks around a changed value", "[S]\r\nk = 1\r\n", "S", "k", "  2 ", "[S]\r\nk = 2\r\n"},
        {"blanks around the same value keep the line", "[S]\r\nk= 1 \r\n", "S", "k", "  1",
         "[S]\r\nk= 1 \r\n"},
        {"a line break at the end of a value", "", "S", "k", "a\r\n", "[S]\r\nk=a\r\n"},
        {"comment prelude kept", "; c\r\n", "S", "k", "v", "; c\r\n[S]\r\nk=v\r\n"},
        {"trail bytes kept", "", "表", "\x95\x5C", "\x83\x7C", "[表]\r\n\x95\x5C=\x83\x7C\r\n"},
        {"empty key not written", "[S]\r\n", "S", "", "v", "[S]\r\n"},
        {"comment key not written", "[S]\r\n", "S", ";k", "v", "[S]\r\n"},
        {"heading key not written", "[S]\r\n", "S", "[k]", "v", "[S]\r\n"},
        {"key with equals sign not written", "[S]\r\n", "S", "a=b", "v", "[S]\r\n"},
        {"section with a closing bracket not written", "", "a]b", "k", "v", ""},
        {"section ending in a lead byte not written", "", "a\x81", "k", "v", ""},
        {"double-byte section with trail 5D written", "", "\x81\x5Dx", "k", "v", "[\x81\x5Dx]\r\nk=v\r\n"},
        {"key blanks trimmed", "[S]\r\n", "S", " k ", "v", "[S]\r\nk=v\r\n"},
        {"unclosed heading belongs to the section above", "[A]\r\n[B\r\n", "A", "k", "1",
         "[A]\r\n[B\r\nk=1\r\n"},
    };
    for (const auto& c : cases) {
        IniFile ini(c.before);
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ini.Serialize(), c.after) << c.name;
    }
}

TEST(IniFile, EraseSection) {
    // The blank line above [D] belongs to section A and survives; the comment and the blank line
    // below it belong to D and go with it.
    IniFile ini("[A]\r\na=1\r\n\r\n[D]\r\n0=x\r\n; c\r\n\r\n[B]\r\nb=1\r\n[d]\r\n1=y\r\n");
    ini.EraseSection("D");
    EXPECT_EQ(ini.Serialize(), "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n");
    // The later [d] has to go too. If it stayed, it would become the first section of that name
    // and its 1=y would suddenly be read.
    EXPECT_FALSE(ini.SectionExists("d"));
    // An erased section leaves no place behind: writing to it again adds it at the end, after [B].
    ini.WriteString("D", "0", "z");
    EXPECT_EQ(ini.Serialize(), "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n[D]\r\n0=z\r\n");
    // Erasing a section that does not exist leaves the document as it is.
    ini.EraseSection("missing");
    ini.EraseSection("D");
    ini.EraseSection("B");
    EXPECT_EQ(ini.Serialize(), "[A]\r\na=1\r\n\r\n");
}

TEST(IniFile, ReplaceSectionKeepsItsPlace) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string after;
    };
    // Unlike EraseSection, a replacement keeps the blank line that follows the section, but it
    // drops the comment inside and the later [d]. The heading survives only if at least one entry
    // can be written, so an empty list and a list with just the key "=" both erase the section.
    // For k=1 and K=2 the first spelling and the last value remain: "k=2".
    const Case cases[] = {
        {"in place, blank lines after it kept, duplicates gone",
         "[A]\r\na=1\r\n[D]\r\n0=x\r\n; c\r\n\r\n[B]\r\nb=1\r\n[d]\r\n1=y\r\n",
         {{"0", "p"}, {"1", "q"}},
         "[A]\r\na=1\r\n[D]\r\n0=p\r\n1=q\r\n\r\n[B]\r\nb=1\r\n"},
        {"no entries: erased", "[A]\r\na=1\r\n[D]\r\n0=x\r\n[B]\r\n", {}, "[A]\r\na=1\r\n[B]\r\n"},
        {"missing: added at the end", "[A]\r\na=1", {{"0", "p"}}, "[A]\r\na=1\r\n[D]\r\n0=p\r\n"},
        {"heading at the end without a break", "[A]\r\n[D]", {{"0", "p"}}, "[A]\r\n[D]\r\n0=p\r\n"},
        {"no entry can be written: erased", "[D]\r\n0=x\r\n[B]\r\n", {{"=", "p"}}, "[B]\r\n"},
        {"repeated key: its last value", "[D]\r\n0=x\r\n", {{"k", "1"}, {"K", "2"}}, "[D]\r\nk=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini(c.before);
        ini.ReplaceSection("D", c.entries);
        EXPECT_EQ(ini.Serialize(), c.after);
        // Replacing again with the same keys changes nothing, also after a new parse.
        IniFile again(ini.Serialize());
        // The second pass starts from the saved bytes, the third below from the edited object.
        // Both must find the section as the first pass left it, or repeated saves would keep
        // changing the file.
        again.ReplaceSection("D", c.entries);
        EXPECT_EQ(again.Serialize(), c.after);
        ini.ReplaceSection("D", c.entries);
        EXPECT_EQ(ini.Serialize(), c.after);
    }
}

// The new line must not end in a bare CR here. "n=2\r" in front of the empty line's "\n" would
// join into one CR LF, and the empty line would be lost at the next parse.
TEST(IniFile, KeyWrittenInFrontOfAnEmptyLfLineInACrFile) {
    // CR line breaks, and an empty line ending in LF after the section's content.
    IniFile ini("[A]\rk=1\r\n\n[B]\r");
    ini.WriteString("A", "n", "2");
    EXPECT_EQ(ini.Serialize(), "[A]\rk=1\r\nn=2\r\n\n[B]\r");
    const IniFile again(ini.Serialize());
    EXPECT_EQ(again.Serialize(), ini.Serialize());
    EXPECT_EQ(again.ReadKeys("A"), (Names{"k", "n"}));
}

TEST(IniFile, KeyLineEndsLikeTheLineBeforeIt) {
    // Mixed line breaks: the file's first one (LF) goes with the erased section; the written
    // key ends like its neighbour (CR), so that the same edit on the saved file changes nothing.
    IniFile ini("[X]\nx=1\n[A]\rk=1\r");
    // Leaves a document whose remaining lines all end in CR, although the first break that was
    // parsed was LF.
    ini.EraseSection("X");
    ini.WriteString("A", "n", "2");
    EXPECT_EQ(ini.Serialize(), "[A]\rk=1\rn=2\r");
    IniFile again(ini.Serialize());
    // The value is unchanged, so the line written before the save must be kept with its CR.
    again.WriteString("A", "n", "2");
    EXPECT_EQ(again.Serialize(), ini.Serialize());
}

// The missing final break goes away with [B]. The line now last, a=1, has its own break, so the
// new heading follows directly, without an extra empty line.
TEST(IniFile, EraseLastSectionWithoutBreakThenAppend) {
    IniFile ini("[A]\r\na=1\r\n[B]\r\nb=1");
    ini.EraseSection("B");
    ini.WriteString("C", "c", "1");
    EXPECT_EQ(ini.Serialize(), "[A]\r\na=1\r\n[C]\r\nc=1\r\n");
}

TEST(IniFile, EditedDocumentReadsLikeItsReparsedBytes) {
    // The edits below cover a changed value, a key put in front of a blank line, a key behind a
    // last line without a break, a new section, and a section erased and then written again.
    IniFile ini("[A]\r\nk=1\r\n\r\n[B]\r\nx=1");
    ini.WriteString("A", "k", "2");
    ini.WriteString("A", "n", " padded ");
    ini.WriteString("B", "y", "3");
    ini.WriteString("C", "z", "4");
    ini.EraseSection("B");
    ini.WriteString("B", "w", "5");
    const IniFile again(ini.Serialize());
    EXPECT_EQ(again.Serialize(), ini.Serialize());
    // B.x and B.y went with the erased section and must give "-" from both objects; B.w comes from
    // the section created afterwards, behind [C].
    for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
             {"A", "k"}, {"A", "n"}, {"B", "x"}, {"B", "y"}, {"B", "w"}, {"C", "z"}}) {
        EXPECT_EQ(ini.ReadString(section, key, "-"), again.ReadString(section, key, "-"))
            << section << "." << key;
    }
    // The blanks are already gone in the edited object, not only after the text is parsed again.
    EXPECT_EQ(ini.ReadString("A", "n", "-"), "padded");
    EXPECT_EQ(ini.ReadKeys("A"), (Names{"k", "n"}));
}

}  // namespace
}  // namespace quorlin
