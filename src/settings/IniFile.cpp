/*
 * Holds an INI file in memory as sections of lines, so that single values can be read and changed
 * while the other lines keep their exact bytes. Parsing keeps the source text and describes each
 * line by offsets into it; a changed or added line carries its own text instead. A map from folded
 * section names to positions, and a hash table of key names in each section, lead lookups to the
 * first occurrence. Erased sections stay in the list, only marked, so the positions in the map
 * remain valid. Serialising then writes the remaining lines in order, each with its own line
 * break.
 */
#include "settings/IniFile.h"

#include <cstring>

#include "text/Cp932Bytes.h"

namespace quorlin {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos, std::size_t end) {
    while (pos < end && IsBlank(text[pos])) ++pos;
    return pos;
}

// Never goes back past `begin`, so an all-blank range gives an empty result and not a negative
// length.
std::size_t TrimEnd(std::string_view text, std::size_t begin, std::size_t end) {
    while (end > begin && IsBlank(text[end - 1])) --end;
    return end;
}

std::string Trimmed(const std::string& text) {
    const std::size_t begin = SkipBlanks(text, 0, text.size());
    return text.substr(begin, TrimEnd(text, begin, text.size()) - begin);
}

// A section heading: "[" as the first non-blank character and a "]" after it.
bool ParseHeading(std::string_view text, std::string& name) {
    const std::size_t open = SkipBlanks(text, 0, text.size());
    if (open >= text.size() || text[open] != '[') return false;
    // Steps by whole characters because "]" can be the second byte of a double-byte character. The
    // first real "]" ends the name and what follows is ignored: "[ A ] x" names the section "A",
    // and "[]" names one with an empty name.
    for (std::size_t i = open + 1; i < text.size(); i += Cp932CharLen(text, i)) {
        if (text[i] == ']') {
            const std::size_t begin = SkipBlanks(text, open + 1, i);
            name.assign(text.substr(begin, TrimEnd(text, begin, i) - begin));
            return true;
        }
    }
    return false;
}

// The end of at most `limit` bytes of the text from `begin`, never inside a double-byte
// character.
std::size_t CutAtCharacter(std::string_view text, std::size_t begin, std::size_t end,
                           std::size_t limit) {
    if (end - begin <= limit) return end;
    std::size_t pos = begin;
    while (pos < end) {
        const std::size_t len = Cp932CharLen(text, pos);
        // The character that would cross the limit is left out whole. With a limit of 5, three
        // double-byte characters are cut to 4 bytes.
        if (pos + len - begin > limit) break;
        pos += len;
    }
    return pos;
}

// Hash of the name with its single-byte capitals folded (FNV-1a).
std::uint32_t FoldedHash(std::string_view name) {
    // Must fold exactly as FoldedEqual does: names equal there need equal hashes here, or FindKey
    // would miss them.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t len = Cp932CharLen(name, i);
        if (len == 1) {
            h = (h ^ FoldAsciiByte(static_cast<unsigned char>(name[i]))) * 16777619u;
        } else {
            // The bytes of a double-byte character go in unfolded, as the second one may look like
            // an ASCII letter.
            h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
            h = (h ^ static_cast<unsigned char>(name[i + 1])) * 16777619u;
        }
        i += len;
    }
    return h;
}

bool FoldedEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t len = Cp932CharLen(a, i);
        // Differing character lengths at the same position mean different characters, and
        // comparing on would take the two names out of step.
        if (len != Cp932CharLen(b, i)) return false;
        if (len == 1) {
            if (FoldAsciiByte(static_cast<unsigned char>(a[i])) != FoldAsciiByte(static_cast<unsigned char>(b[i])))
                return false;
        } else if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            return false;
        }
        i += len;
    }
    return true;
}

}  // namespace

// --- Lines -------------------------------------------------------------------------------------

std::string_view IniFile::Text(const Line& line) const {
    // The returned view points into the line's own string or into source_, so it must not be used
    // after either of them has changed or the line has moved.
    if (line.owned) return line.own;
    return std::string_view(source_).substr(line.offset, line.length);
}

std::string_view IniFile::KeyName(const Line& line) const {
    return Text(line).substr(line.keyBegin, line.keyEnd - line.keyBegin);
}

// Sets the line's kind and the ranges of key and value within `t`. They are offsets and not views,
// so they hold when the line is moved. For " Size = 10 " the key is at 1 to 5 and the value at 8
// to 10. The ranges are set only for a line of kind Key.
void IniFile::Classify(std::string_view t, Line& line) {
    const std::size_t first = SkipBlanks(t, 0, t.size());
    line.blank = first == t.size();
    line.kind = Kind::Other;
    if (line.blank || t[first] == ';') return;
    const std::size_t eq = t.find('=', first);  // "=" is never the second byte of a character
    if (eq == std::string_view::npos) return;
    const std::size_t keyEnd = TrimEnd(t, first, eq);
    if (keyEnd == first) return;  // an empty name makes no key
    line.kind = Kind::Key;
    line.keyBegin = first;
    line.keyEnd = keyEnd;
    line.valueBegin = SkipBlanks(t, eq + 1, t.size());
    line.valueEnd = TrimEnd(t, line.valueBegin, t.size());
}

// The text is moved into the line before it is classified, so that the offsets belong to the
// string the line keeps.
IniFile::Line IniFile::MakeOwnedLine(std::string text, Eol eol) const {
    Line line;
    line.own = std::move(text);
    line.owned = true;
    line.eol = eol;
    Classify(line.own, line);
    return line;
}

bool IniFile::IsClean(const std::string& text) {
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

// Each line break or NUL turns into one space, so the length stays the same and a value cannot
// spill into a second line of the file.
std::string IniFile::Clean(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    return out;
}

void IniFile::AppendLine(std::string& out, const Line& line) const {
    // Text and original break together give back the bytes that were read, so an unchanged file is
    // written out identically.
    out += Text(line);
    switch (line.eol) {
        case Eol::Lf: out += '\n'; break;
        case Eol::CrLf: out += "\r\n"; break;
        case Eol::Cr: out += '\r'; break;
        case Eol::None: break;
    }
}

// --- Key index ---------------------------------------------------------------------------------

std::ptrdiff_t IniFile::FindKey(const Section& section, std::string_view key) const {
    const KeyIndex& index = section.keys;
    if (index.count == 0) return -1;
    const std::uint32_t hash = FoldedHash(key);
    // The table size is a power of two, so the mask does the work of a modulo. AddKey keeps at
    // least half of the slots free, which makes sure the probe meets an empty slot and ends.
    const std::size_t mask = index.lines.size() - 1;
    for (std::size_t slot = hash & mask; index.lines[slot] != 0; slot = (slot + 1) & mask) {
        // Slots hold the line position plus one, because 0 marks a free slot.
        const std::size_t line = index.lines[slot] - 1;
        // The stored hash is compared first, so the names themselves are compared only on a likely
        // match.
        if (index.hashes[slot] == hash && FoldedEqual(KeyName(section.lines[line]), key))
            return static_cast<std::ptrdiff_t>(line);
    }
    return -1;
}

// Doubles the table, starting at 16 slots, and places each entry anew, since its slot depends on
// the size. The stored hashes spare reading the names again.
void IniFile::GrowKeys(Section& section) {
    KeyIndex& index = section.keys;
    const std::size_t size = index.lines.empty() ? 16 : index.lines.size() * 2;
    std::vector<std::uint32_t> lines(size, 0), hashes(size, 0);
    for (std::size_t i = 0; i < index.lines.size(); ++i) {
        if (index.lines[i] == 0) continue;
        std::size_t slot = index.hashes[i] & (size - 1);
        while (lines[slot] != 0) slot = (slot + 1) & (size - 1);
        lines[slot] = index.lines[i];
        hashes[slot] = index.hashes[i];
    }
    index.lines.swap(lines);
    index.hashes.swap(hashes);
}

void IniFile::AddKey(Section& section, std::size_t lineIndex) {
    const std::string_view name = KeyName(section.lines[lineIndex]);
    if (FindKey(section, name) >= 0) return;  // the first occurrence counts
    KeyIndex& index = section.keys;
    // Grows before the table would be more than half full: with 16 slots, the ninth key brings it
    // to 32. `name` stays valid, as growing does not touch the lines.
    if ((index.count + 1) * 2 > index.lines.size()) GrowKeys(section);
    const std::uint32_t hash = FoldedHash(name);
    const std::size_t mask = index.lines.size() - 1;
    std::size_t slot = hash & mask;
    while (index.lines[slot] != 0) slot = (slot + 1) & mask;
    index.lines[slot] = static_cast<std::uint32_t>(lineIndex + 1);
    index.hashes[slot] = hash;
    ++index.count;
}

// --- Parsing and serialising -------------------------------------------------------------------

void IniFile::Parse(std::string bytes) {
    source_ = std::move(bytes);
    sections_.clear();
    index_.clear();
    // CR LF is used for new lines when the file has no line break; otherwise the first break found
    // sets the style.
    newLine_ = Eol::CrLf;
    bool eolSeen = false;
    sections_.emplace_back();  // the lines before the first heading

    const std::string_view all(source_);
    const std::size_t n = all.size();
    const char* const data = all.data();
    // The next CR and LF at or after the current position; each is searched for again only once
    // passed, so a file with one kind of line break is not rescanned for the other on each line.
    auto next = [&](char c, std::size_t from) {
        const void* hit = std::memchr(data + from, c, n - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : n;
    };
    std::size_t nextCr = next('\r', 0), nextLf = next('\n', 0);
    std::size_t pos = 0;
    std::string name;
    while (pos < n) {
        // The position is passed when a line ends; a result equal to n means there is no further
        // such byte and is never searched for again.
        if (nextCr < pos) nextCr = next('\r', pos);
        if (nextLf < pos) nextLf = next('\n', pos);
        const std::size_t end = nextCr < nextLf ? nextCr : nextLf;
        Line line;
        line.offset = pos;
        line.length = end - pos;
        if (end == n) {
            line.eol = Eol::None;
            pos = n;
        } else if (data[end] == '\r' && end + 1 < n && data[end + 1] == '\n') {
            line.eol = Eol::CrLf;
            pos = end + 2;
        } else {
            line.eol = data[end] == '\r' ? Eol::Cr : Eol::Lf;
            pos = end + 1;
        }
        if (!eolSeen && line.eol != Eol::None) {
            newLine_ = line.eol;
            eolSeen = true;
        }

        const std::string_view text = all.substr(line.offset, line.length);
        if (ParseHeading(text, name)) {
            Section section;
            section.hasHeading = true;
            section.name = name;
            line.blank = false;
            section.heading = line;
            sections_.push_back(std::move(section));
            // The heading line is kept apart from the section's lines, so positions in `lines`
            // start after it.
            continue;
        }
        Classify(text, line);
        Section& current = sections_.back();
        current.lines.push_back(line);
        // contentEnd is the position after the last line that is not blank. New keys go there,
        // ahead of the blank lines that separate the section from the next.
        if (!line.blank) current.contentEnd = current.lines.size();
    }
    // Section 0 holds the lines before the first heading and is left out of the index: its keys
    // cannot be looked up, but its lines are still written out.
    for (std::size_t i = 1; i < sections_.size(); ++i) IndexSection(i);
}

void IniFile::IndexSection(std::size_t index) {
    Section& section = sections_[index];
    // Sections of the same name are added in file order, so the first element is the one that
    // lookups use.
    index_[FoldAsciiCase(section.name)].push_back(index);
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
        if (section.lines[i].kind == Kind::Key) AddKey(section, i);
    }
}

std::string IniFile::Serialize() const {
    std::size_t size = 0;
    for (const Section& section : sections_) {
        if (section.erased) continue;
        // The 2 allows for the longest break, CR LF; the sum only sizes the buffer.
        if (section.hasHeading) size += Text(section.heading).size() + 2;
        for (const Line& line : section.lines) size += Text(line).size() + 2;
    }
    std::string out;
    out.reserve(size);
    for (const Section& section : sections_) {
        if (section.erased) continue;
        if (section.hasHeading) AppendLine(out, section.heading);
        for (const Line& line : section.lines) AppendLine(out, line);
    }
    return out;
}

// --- Reading -----------------------------------------------------------------------------------

const IniFile::Section* IniFile::FindSection(const std::string& section) const {
    const auto it = index_.find(FoldAsciiCase(section));
    if (it == index_.end() || it->second.empty()) return nullptr;
    return &sections_[it->second.front()];
}

IniFile::Section* IniFile::FindSection(const std::string& section) {
    return const_cast<Section*>(static_cast<const IniFile*>(this)->FindSection(section));
}

bool IniFile::SectionExists(const std::string& section) const {
    return FindSection(section) != nullptr;
}

// Leaves `value` untouched when the section or the key is missing, which lets a caller tell a
// missing key from an empty value.
bool IniFile::ReadValue(const std::string& section, const std::string& key,
                         std::string& value) const {
    const Section* s = FindSection(section);
    if (!s) return false;
    const std::ptrdiff_t at = FindKey(*s, key);
    if (at < 0) return false;
    const Line& line = s->lines[static_cast<std::size_t>(at)];
    const std::string_view text = Text(line);
    // Cut first by length, then at a NUL, so a NUL beyond the limit plays no part.
    std::size_t end = CutAtCharacter(text, line.valueBegin, line.valueEnd, kMaxValueBytes);
    // A value is a C string to the profile functions' callers: it ends at a NUL byte, and the
    // blanks before that go too, so that the value reads the same once written back.
    const std::size_t nul = text.substr(0, end).find('\0', line.valueBegin);
    if (nul != std::string_view::npos) end = TrimEnd(text, line.valueBegin, nul);
    value.assign(text.substr(line.valueBegin, end - line.valueBegin));
    return true;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    std::string value;
    return ReadValue(section, key, value) ? value : defaultValue;
}

std::vector<std::string> IniFile::ReadKeys(const std::string& section, std::size_t maxBytes) const {
    std::vector<std::string> names;
    const Section* s = FindSection(section);
    if (!s) return names;
    // Each name takes its length plus a NUL; the list ends with one more NUL.
    std::size_t used = 1;
    // Walks the lines and not the key table, which gives the names in file order and lists a
    // repeated key each time.
    for (const Line& line : s->lines) {
        if (line.kind != Kind::Key) continue;
        const std::string_view name = KeyName(line);
        // Stops at the first name that does not fit, even if a later one would. For "a" and "bc"
        // the count goes 1, 3, 6, so a limit of 5 returns only "a".
        if (maxBytes != kAllKeys && used + name.size() + 1 > maxBytes) break;
        used += name.size() + 1;
        names.emplace_back(name);
    }
    return names;
}

// --- Writing -----------------------------------------------------------------------------------

void IniFile::EnsureLastLineBroken() {
    for (std::size_t i = sections_.size(); i-- > 0;) {
        Section& section = sections_[i];
        if (section.erased) continue;
        Line* last = !section.lines.empty() ? &section.lines.back()
                     : section.hasHeading   ? &section.heading
                                            : nullptr;
        if (!last) continue;
        if (last->eol == Eol::None) last->eol = newLine_;
        return;
    }
}

// Changes the key's line if it exists, adds a line to an existing section, or appends a new
// section, in that order. Names that cannot be written are dropped without a report to the caller.
void IniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    const std::string sectionName = Trimmed(Clean(section));
    const std::string keyName = Trimmed(Clean(key));
    std::string cleaned;
    // The copy is made only when something must be replaced. Such a value has at least one
    // character, so an empty `cleaned` means that the original is used.
    if (!IsClean(value)) cleaned = Clean(value);
    // The value is written as it reads back: the reader drops the blanks around it.
    std::string_view text = cleaned.empty() ? std::string_view(value) : std::string_view(cleaned);
    const std::size_t textBegin = SkipBlanks(text, 0, text.size());
    text = text.substr(textBegin, TrimEnd(text, textBegin, text.size()) - textBegin);
    // Names that would read back as something else (a heading, a comment, another key or
    // section) are not written.
    std::string parsed;
    // The name must survive being parsed again: "a]b" would read back as "a" and is refused.
    if (!ParseHeading("[" + sectionName + "]", parsed) || parsed != sectionName) return;
    if (keyName.empty() || keyName[0] == ';' || keyName[0] == '[' ||
        keyName.find('=') != std::string::npos)
        return;

    Section* s = FindSection(sectionName);
    if (s) {
        const std::ptrdiff_t at = FindKey(*s, keyName);
        if (at >= 0) {
            Line& line = s->lines[static_cast<std::size_t>(at)];
            const std::string_view old = Text(line);
            // The old value as it reads: up to a NUL byte, without the blanks before it.
            std::size_t oldEnd = line.valueEnd;
            const std::size_t nul = old.substr(0, oldEnd).find('\0', line.valueBegin);
            if (nul != std::string_view::npos) oldEnd = TrimEnd(old, line.valueBegin, nul);
            if (old.substr(line.valueBegin, oldEnd - line.valueBegin) == text)
                return;  // unchanged: the line keeps its bytes
            // Keep the key as written and the blanks before the old value.
            const std::size_t eq = old.find('=', line.keyEnd);
            // For "Size = 10" the part "Size = " is kept and the new value follows it. If the old
            // value is empty, only the text up to and including "=" is kept, without the blanks
            // after it.
            const std::size_t keep = oldEnd > line.valueBegin ? line.valueBegin : eq + 1;
            std::string changed;
            changed.reserve(keep + text.size());
            changed.append(old.substr(0, keep));
            changed += text;
            // `old` may be a view of this very string, so the new text is finished before it is
            // replaced. The key's name stays the same, so the key table needs no change.
            line.own = std::move(changed);
            line.owned = true;
            Classify(line.own, line);
            return;
        }
        // Only blank lines follow this position, so inserting here does not shift a line that the
        // key table refers to.
        const std::size_t at2 = s->contentEnd;
        // A section found through the index has a heading, so there is a line to follow even when
        // it has no content yet.
        Line& before = at2 > 0 ? s->lines[at2 - 1] : s->heading;
        if (before.eol == Eol::None) before.eol = newLine_;
        // The new line ends like the line before it: in a file of mixed line breaks, the first
        // break of the file may go with an erased section, and the next save would then end
        // the same lines differently.
        std::string lineText;
        lineText.reserve(keyName.size() + 1 + text.size());
        lineText.append(keyName).append(1, '=').append(text);
        // A CR alone before an empty line that ends in LF would read back as one CR LF break,
        // and the blank line would be gone: that one line ends in CR LF instead.
        Eol eol = before.eol;
        if (eol == Eol::Cr && at2 < s->lines.size() && s->lines[at2].eol == Eol::Lf &&
            Text(s->lines[at2]).empty())
            eol = Eol::CrLf;
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at2),
                        MakeOwnedLine(std::move(lineText), eol));
        s->contentEnd = at2 + 1;
        // The line must already be in place, as AddKey reads the name from it.
        AddKey(*s, at2);
        return;
    }

    EnsureLastLineBroken();
    Section added;
    added.hasHeading = true;
    added.name = sectionName;
    added.heading = MakeOwnedLine("[" + sectionName + "]", newLine_);
    // MakeOwnedLine classifies by "=", so a heading such as "[a=b]" would be taken for a key line.
    added.heading.kind = Kind::Other;
    added.heading.blank = false;
    added.lines.push_back(MakeOwnedLine(keyName + "=" + std::string(text), newLine_));
    added.contentEnd = 1;
    sections_.push_back(std::move(added));
    // The new section has the highest position, so the positions under its name stay in file
    // order.
    IndexSection(sections_.size() - 1);
}

// Erases every section of that name and not just the first; otherwise a later one would come to
// light in the next lookup.
void IniFile::EraseSection(const std::string& section) {
    const auto it = index_.find(FoldAsciiCase(Trimmed(Clean(section))));
    if (it == index_.end()) return;
    for (const std::size_t i : it->second) {
        Section& s = sections_[i];
        s.erased = true;
        s.lines.clear();
        s.keys = KeyIndex();
    }
    index_.erase(it);
}

void IniFile::ReplaceSection(const std::string& section,
                              const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::string name = Trimmed(Clean(section));
    const auto it = index_.find(FoldAsciiCase(name));
    // An empty list removes the section. If there is none yet, the erasing does nothing and the
    // first WriteString creates it.
    if (it == index_.end() || entries.empty()) {
        EraseSection(name);
        for (const auto& [key, value] : entries) WriteString(name, key, value);
        return;
    }
    std::vector<std::size_t>& same = it->second;
    // Only the first section of the name is refilled. The later ones go, as their lines would
    // still be written out although no lookup reaches them.
    for (std::size_t n = 1; n < same.size(); ++n) {
        Section& later = sections_[same[n]];
        later.erased = true;
        later.lines.clear();
        later.keys = KeyIndex();
    }
    same.resize(1);
    Section& s = sections_[same[0]];
    // The heading and the blank lines after the content stay, so the section keeps its place and
    // its distance from the next.
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(s.contentEnd));
    s.contentEnd = 0;
    // The old table refers to lines that are gone and must be emptied before WriteString looks up
    // a key.
    s.keys = KeyIndex();
    // The name is still in the index, so WriteString adds no section and the reference `s` stays
    // valid. A key given twice ends up with its last value on the line of the first.
    for (const auto& [key, value] : entries) WriteString(name, key, value);
    if (s.contentEnd == 0) EraseSection(name);  // no key could be written
}

}  // namespace quorlin
