// Which of the clipboard's formats a copy of its contents holds (the port's SaveClipboard).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/ClipboardForms.h"

namespace quorlin {
namespace {

struct FormatCase {
    std::uint32_t format;
    const char* name;
    bool copied;
};

TEST(ClipboardFormsTest, OnlyGlobalMemoryFormatsThatOutliveTheirProgramAreCopied) {
    const FormatCase cases[] = {
        {cf::TEXT, "", true},         {cf::UNICODETEXT, "", true}, {cf::OEMTEXT, "", true},
        {cf::LOCALE, "", true},       {cf::DIB, "", true},         {cf::DIBV5, "", true},
        {cf::HDROP, "", true},        {0x81, "", true},  // CF_DSPTEXT: text in global memory
        {5, "", true},                // CF_DIF, and the other data formats
        {cf::BITMAP, "", false},      {3, "", false},    // CF_METAFILEPICT holds a handle
        {9, "", false},               {14, "", false},   // CF_PALETTE, CF_ENHMETAFILE
        {0x80, "", false},            {0x82, "", false}, {0x83, "", false}, {0x8E, "", false},
        {0x200, "", false},           {0x2FF, "", false},  // private: the owner frees them
        {0x300, "", false},           {0x3FF, "", false},  // GDI objects
        {0xC010, "HTML Format", true}, {0xC011, "Rich Text Format", true},
        {0xC012, "CanIncludeInClipboardHistory", true},
        {0xC013, "", false},  // a registered format without a name cannot be found again
        {0xC014, "DataObject", false},  {0xC015, "Ole Private Data", false},
        {0xC016, "Wine Marshalled DataObject", false},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(IsCopiedFormat(c.format, c.name), c.copied) << c.format << " " << c.name;
}

// A system whose code pages are ASCII: CF_UNICODETEXT holds each byte as a UTF-16 unit, CF_TEXT
// and CF_OEMTEXT the bytes; "?" stands for a unit above 0x7F.
bool AsciiSystem(const ClipboardFormatData& from, std::uint32_t format, std::uint32_t locale,
                 std::string& made) {
    if (locale != 0x0411) return false;
    std::string text;
    if (from.format == cf::UNICODETEXT) {
        for (std::size_t i = 0; i + 1 < from.bytes.size() && (from.bytes[i] || from.bytes[i + 1]);
             i += 2)
            text += from.bytes[i + 1] || (from.bytes[i] & 0x80) ? '?' : from.bytes[i];
    } else {
        text = std::string(from.bytes.c_str());
    }
    made.clear();
    if (format == cf::UNICODETEXT) {
        for (char c : text) made += std::string{c, '\0'};
        made += std::string(2, '\0');
    } else {
        made = text + '\0';
    }
    return true;
}

ClipboardFormatData Unicode(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return {cf::UNICODETEXT, "", bytes + std::string(2, '\0')};
}
ClipboardFormatData Bytes(std::uint32_t format, const std::string& withNul) {
    return {format, "", withNul};
}
const ClipboardFormatData kJapanese{cf::LOCALE, "", std::string("\x11\x04\0\0", 4)};
const ClipboardFormatData kHtml{0xC010, "HTML Format", "<b>x</b>"};

struct MadeCase {
    const char* name;
    std::vector<ClipboardFormatData> read;
    std::vector<ClipboardFormatData> kept;
};

TEST(ClipboardFormsTest, TextFormsAreLeftOutOnlyWhenTheSystemMakesThemByteForByte) {
    const std::string ab("ab\0", 3);
    const MadeCase cases[] = {
        {"made from Unicode text",
         {Unicode("ab"), kJapanese, Bytes(cf::TEXT, ab), Bytes(cf::OEMTEXT, ab), kHtml},
         {Unicode("ab"), kJapanese, kHtml}},
        {"made from bytes",
         {Bytes(cf::TEXT, ab), kJapanese, Bytes(cf::OEMTEXT, ab), Unicode("ab")},
         {Bytes(cf::TEXT, ab), kJapanese}},
        // Bytes that do not come back through Unicode ("?"): the first form stays as it is.
        {"bytes the Unicode text does not give back",
         {Bytes(cf::TEXT, std::string("\x87\x90\0", 3)), kJapanese,
          Bytes(cf::UNICODETEXT, std::string("\x87\0\x90\0\0\0", 6))},
         {Bytes(cf::TEXT, std::string("\x87\x90\0", 3)), kJapanese}},
        {"a form the program put there in its own way",
         {Unicode("ab"), Bytes(cf::TEXT, std::string("AB\0", 3)), kJapanese},
         {Unicode("ab"), Bytes(cf::TEXT, std::string("AB\0", 3)), kJapanese}},
        {"data after the NUL",
         {Unicode("ab"), Bytes(cf::TEXT, std::string("ab\0zz", 5)), kJapanese},
         {Unicode("ab"), Bytes(cf::TEXT, std::string("ab\0zz", 5)), kJapanese}},
        {"no locale",
         {Unicode("ab"), Bytes(cf::TEXT, ab)},
         {Unicode("ab"), Bytes(cf::TEXT, ab)}},
        {"a locale the system cannot convert with",
         {Unicode("ab"), {cf::LOCALE, "", std::string("\x09\x04\0\0", 4)}, Bytes(cf::TEXT, ab)},
         {Unicode("ab"), {cf::LOCALE, "", std::string("\x09\x04\0\0", 4)}, Bytes(cf::TEXT, ab)}},
        {"no text", {kHtml, kJapanese}, {kHtml, kJapanese}},
    };
    for (const MadeCase& c : cases) {
        std::vector<ClipboardFormatData> formats = c.read;
        LeaveOutMadeTextForms(formats, AsciiSystem);
        EXPECT_EQ(formats, c.kept) << c.name;
    }
}

}  // namespace
}  // namespace quorlin
