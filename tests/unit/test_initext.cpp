// The settings file's encodings: recognised by the mark, converted through the port, written
// back in the same encoding with the original bytes of every line that reads the same.
#include <gtest/gtest.h>

#include <string>

#include "port/fake/FakeDesktop.h"
#include "settings/IniText.h"

namespace quorlin {
namespace {

std::string U8(const char* utf8) { return utf8; }

// UTF-8 (ASCII and two-byte characters are enough here) to UTF-16 LE bytes.
std::string Utf16Le(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        std::size_t n = 1;
        if (c >= 0xE0) {
            cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            n = 3;
        } else if (c >= 0xC0) {
            cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            n = 2;
        }
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
        i += n;
    }
    return out;
}

TEST(IniText, EncodingFollowsTheMark) {
    FakeDesktop fake;
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string text;  // code page 932
    };
    const Case cases[] = {
        {"no mark: code page 932 as it is", "[A]\r\nk=\x93\xFA\r\n", TextEncoding::Cp932, "[A]\r\nk=\x93\xFA\r\n"},
        {"UTF-8 mark", "\xEF\xBB\xBF[A]\r\nk=\xE6\x97\xA5\r\n", TextEncoding::Utf8, "[A]\r\nk=\x93\xFA\r\n"},
        {"UTF-16 LE mark", "\xFF\xFE" + Utf16Le("[A]\nk=\xE6\x97\xA5\n"), TextEncoding::Utf16Le, "[A]\nk=\x93\xFA\n"},
        {"a mark alone", "\xEF\xBB\xBF", TextEncoding::Utf8, ""},
        {"part of a mark is no mark", "\xEF\xBB[A]", TextEncoding::Cp932, "\xEF\xBB[A]"},
        {"UTF-16 BE is not read as a mark", "\xFE\xFF", TextEncoding::Cp932, "\xFE\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IniText t(fake, c.bytes);
        EXPECT_EQ(t.Encoding(), c.encoding);
        EXPECT_EQ(t.Text(), c.text);
        EXPECT_EQ(t.Encode(t.Text()), c.bytes);  // unchanged text: the same bytes
    }
}

TEST(IniText, LinesThatReadTheSameKeepTheirBytes) {
    FakeDesktop fake;
    // "é" has no code page 932 form: it reads as "?" but stays in the lines left alone.
    const std::string body = U8("[A]\r\nkeep=caf\xC3\xA9\r\nk=1\r\n[B]\rlast=caf\xC3\xA9");
    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16 LE" : "UTF-8");
        const std::string mark = utf16 ? "\xFF\xFE" : "\xEF\xBB\xBF";
        const auto enc = [&](const std::string& s) { return utf16 ? Utf16Le(s) : s; };
        const IniText t(fake, mark + enc(body));
        ASSERT_EQ(t.Text(), "[A]\r\nkeep=caf?\r\nk=1\r\n[B]\rlast=caf?");
        // k changes, a line is added, the last line gets a break: only those are converted.
        const std::string edited = "[A]\r\nkeep=caf?\r\nk=2\r\nnew=\x93\xFA\r\n[B]\rlast=caf?\r";
        EXPECT_EQ(t.Encode(edited),
                  mark + enc(U8("[A]\r\nkeep=caf\xC3\xA9\r\nk=2\r\nnew=\xE6\x97\xA5\r\n[B]\rlast=caf?\r")));
    }
}

TEST(IniText, OddUtf16LengthStillWritesEveryLine) {
    FakeDesktop fake;
    const std::string bytes = "\xFF\xFE" + Utf16Le("[A]\r\nk=1\r\n") + std::string("\x41", 1);
    const IniText t(fake, bytes);
    EXPECT_EQ(t.Text(), "[A]\r\nk=1\r\n");
    EXPECT_EQ(t.Encode("[A]\r\nk=2\r\n"), "\xFF\xFE" + Utf16Le("[A]\r\nk=2\r\n"));
}

}  // namespace
}  // namespace quorlin
