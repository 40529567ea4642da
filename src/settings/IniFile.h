// An INI file held in memory: the file's bytes are parsed once, edited, and serialised back.
//
// The reading and writing rules are those of the Windows profile functions:
// - A line whose first non-blank character is "[" and that holds a "]" opens a section; the
//   name is the text between "[" and the first "]", without surrounding blanks.
// - A line "key=value" below a heading holds one value; key and value are read without the
//   blanks around them. The key is the text before the first "="; an empty key makes no key.
//   Values are read unchanged otherwise (quotes are kept), at most kMaxValueBytes bytes of them,
//   and up to a NUL byte (as a C string ends there; blanks before the NUL are dropped).
// - Lines beginning with ";" are comments; lines without "=" hold no key. Both are kept.
// - Section and key names are compared without regard to the case of ASCII letters (a byte
//   that is the second byte of a double-byte code page 932 character is never folded).
// - With duplicate sections the first one is read and written; with duplicate keys in a section
//   the first one is. Erasing a section erases every section of that name.
// - A key written for the first time goes after the last non-blank line of its section; a new
//   section goes at the end of the file. A key line added to a section ends like the line
//   before it; a new section's lines end with the file's own line break (the first one in the
//   file; "\r\n" when it has none).
// - ReadKeys can limit a key list as a 16384-byte buffer of NUL-separated names would limit it
//   (names that no longer fit are left out); the settings record reads every key.
// Everything else (other sections and keys, their order, comments, blank lines, line endings,
// the blanks in a line whose value does not change) is kept byte for byte.
//
// Lines that are not changed stay views into the parsed bytes, and keys are found through a
// hash index per section, so that parsing, reading and writing take time linear in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorlin {

class IniFile {
public:
    static constexpr std::size_t kMaxValueBytes = 2047;
    static constexpr std::size_t kKeyListBytes = 16384;

    IniFile() = default;
    explicit IniFile(std::string bytes) { Parse(std::move(bytes)); }

    // Replaces the document by the parsed bytes (the empty text is an empty file).
    void Parse(std::string bytes);
    // The document's bytes; equal to the parsed bytes as long as nothing was changed.
    std::string Serialize() const;

    bool SectionExists(const std::string& section) const;
    // The value of the key's first occurrence in the first section of that name; false when
    // the key is missing.
    bool ReadValue(const std::string& section, const std::string& key, std::string& value) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // The section's key names in file order, duplicates included, as many as fit in a key
    // list of `maxBytes` bytes (kKeyListBytes: as the profile functions give them; kAllKeys:
    // every one).
    static constexpr std::size_t kAllKeys = static_cast<std::size_t>(-1);
    std::vector<std::string> ReadKeys(const std::string& section,
                                      std::size_t maxBytes = kKeyListBytes) const;

    // Sets the value of the key, adding the key (and the section) when missing. Line breaks
    // and NUL bytes in the section name, key or value are written as blanks, so that a value
    // can never start a line of its own. Names that would not read back as themselves are not
    // written: a section name holding "]" (or ending in a lead byte, which would swallow the
    // "]"), a key that is empty, begins with ";" or "[", or holds "=".
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Removes every section of that name with its heading and all its lines.
    void EraseSection(const std::string& section);
    // Gives the section exactly these keys, written in order as WriteString writes them, in the
    // place of its first occurrence (its heading and the blank lines after it stay; every other
    // line and every later section of that name go). Without keys to write the section is
    // erased; a missing section is added at the end. Unlike EraseSection and WriteString, the
    // section keeps its place in the file, so that saving a file again does not move it.
    void ReplaceSection(const std::string& section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

private:
    enum class Kind : unsigned char { Other, Key };
    enum class Eol : unsigned char { None, Lf, CrLf, Cr };

    struct Line {
        // The text without its line break: bytes [offset, offset + length) of the parsed file,
        // or `own` once the line was written.
        std::size_t offset = 0, length = 0;
        std::string own;
        bool owned = false;
        Eol eol = Eol::None;
        Kind kind = Kind::Other;
        bool blank = true;                         // nothing but blanks
        std::size_t keyBegin = 0, keyEnd = 0;      // key name in the text, blanks trimmed
        std::size_t valueBegin = 0, valueEnd = 0;  // value in the text, blanks trimmed
    };

    // Open addressing: line index + 1 (0 = free) and the hash of the folded key name.
    struct KeyIndex {
        std::vector<std::uint32_t> lines;
        std::vector<std::uint32_t> hashes;
        std::size_t count = 0;
    };

    struct Section {
        bool hasHeading = false;  // false only for the lines before the first heading
        bool erased = false;
        Line heading;
        std::string name;  // as written, blanks trimmed
        std::vector<Line> lines;
        std::size_t contentEnd = 0;  // index after the last non-blank line
        KeyIndex keys;
    };

    std::string_view Text(const Line& line) const;
    std::string_view KeyName(const Line& line) const;
    static void Classify(std::string_view text, Line& line);
    static bool IsClean(const std::string& text);
    static std::string Clean(const std::string& text);
    void AppendLine(std::string& out, const Line& line) const;

    const Section* FindSection(const std::string& section) const;
    Section* FindSection(const std::string& section);
    void IndexSection(std::size_t index);
    // The line of the key's first occurrence, or -1.
    std::ptrdiff_t FindKey(const Section& section, std::string_view key) const;
    void AddKey(Section& section, std::size_t lineIndex);  // unless the name is there already
    void GrowKeys(Section& section);
    void EnsureLastLineBroken();
    Line MakeOwnedLine(std::string text, Eol eol) const;

    std::string source_;             // the parsed bytes that unchanged lines point into
    std::vector<Section> sections_;  // [0] holds the lines before the first heading
    std::unordered_map<std::string, std::vector<std::size_t>> index_;  // folded name -> sections
    Eol newLine_ = Eol::CrLf;
};

}  // namespace quorlin
