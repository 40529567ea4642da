/*
 * Reads and rewrites single fields of comma-text records, and keeps an ordered, owning list of
 * such records that converts to and from line-based text. A record caches nothing: a read unpacks
 * its text anew, and a write unpacks it, changes one field and packs the whole again. The group
 * set and the exact-caption flag are numbers stored in such fields, so they too go through
 * GetField and SetField.
 */
#include "settings/QuorlinDestInfoUnit.h"

#include <stdexcept>

#include "common/CommaText.h"
#include "common/IntText.h"

namespace quorlin {

namespace {

// Pads to at least eight items, so that an index below FieldCount is valid even for a short or
// empty text; a longer text keeps its extra items.
std::vector<std::string> PaddedFields(const std::string& text) {
    std::vector<std::string> fields = UnpackCommaText(text);
    while (fields.size() < TQuorlinDestInfo::FieldCount) fields.emplace_back();
    return fields;
}

[[noreturn]] void ListIndexError(int index) {
    throw std::out_of_range("リストのインデックスが範囲を超えています (" + std::to_string(index) + ")");
}

}  // namespace

// --- TQuorlinDestInfo --------------------------------------------------------------------------

std::string TQuorlinDestInfo::GetField(int index) const {
    // A bad index reads as empty here and is ignored by SetField, whereas the list's methods
    // throw.
    if (index < 0 || index >= FieldCount) return std::string();
    return PaddedFields(Text)[static_cast<std::size_t>(index)];
}

void TQuorlinDestInfo::SetField(int index, const std::string& value) {
    if (index < 0 || index >= FieldCount) return;
    std::vector<std::string> fields = PaddedFields(Text);
    fields[static_cast<std::size_t>(index)] = value;
    // Fields beyond the eighth travel along unchanged, but empty ones at the end are dropped:
    // packed, a final empty item would be lost at the next unpacking, one more at every write,
    // and the file would change at each save until it settled.
    while (fields.size() > FieldCount && fields.back().empty()) fields.pop_back();
    Text = PackCommaText(fields);
}

std::string TQuorlinDestInfo::Caption() const {
    const std::string field = GetField(Field::fCaption);
    std::string caption;
    caption.reserve(field.size());
    // Steps by whole code page 932 characters, so only a quote that is a character of its own is
    // dropped and a longer character is copied intact.
    for (std::size_t i = 0; i < field.size();) {
        const std::size_t len = Cp932CharLen(field, i);
        if (!(len == 1 && field[i] == '"')) caption.append(field, i, len);
        i += len;
    }
    return caption;
}

// A stored "5" (bits 0 and 2) gives groups 1 and 3 plus group 0, the value 11. An empty or
// non-numeric field counts as 0 and leaves group 0 alone.
TGroupSet TQuorlinDestInfo::Groups() const {
    const std::uint32_t bits =
        static_cast<std::uint32_t>(StrToIntDef(GetField(Field::fGroupBits), 0));
    // Bit n - 1 of the stored number stands for group n (1..16); group 0 is always present.
    return GroupBit(0) | ((bits & 0xFFFFu) << 1);
}

// The reverse of Groups: 11 is stored as "5". The shift drops group 0, which Groups adds back, and
// the mask drops groups above 16.
void TQuorlinDestInfo::SetGroups(TGroupSet groups) {
    const std::uint32_t bits = (groups >> 1) & 0xFFFFu;
    SetField(Field::fGroupBits, std::to_string(bits));
}

std::int32_t TQuorlinDestInfo::ExactCaption() const {
    return StrToIntDef(GetField(Field::fExactCaption), 0);
}

void TQuorlinDestInfo::SetExactCaption(bool exact) {
    SetField(Field::fExactCaption, exact ? "1" : "0");
}

// --- TQuorlinDestInfoStrings -------------------------------------------------------------------

void TQuorlinDestInfoStrings::Add(const std::string& line) {
    items_.push_back(std::make_unique<TQuorlinDestInfo>(line));
}

void TQuorlinDestInfoStrings::Clear() { items_.clear(); }

TQuorlinDestInfo& TQuorlinDestInfoStrings::Items(int index) {
    if (index < 0 || index >= Count()) ListIndexError(index);
    return *items_[static_cast<std::size_t>(index)];
}

const TQuorlinDestInfo& TQuorlinDestInfoStrings::Items(int index) const {
    if (index < 0 || index >= Count()) ListIndexError(index);
    return *items_[static_cast<std::size_t>(index)];
}

void TQuorlinDestInfoStrings::Delete(int index) {
    if (index < 0 || index >= Count()) ListIndexError(index);
    items_.erase(items_.begin() + index);
}

// `to` is the record's index in the finished list: with A B C D, Move(0, 2) gives B C A D. Both
// indexes are checked before anything changes.
void TQuorlinDestInfoStrings::Move(int from, int to) {
    if (from == to) return;
    if (from < 0 || from >= Count()) ListIndexError(from);
    if (to < 0 || to >= Count()) ListIndexError(to);
    std::unique_ptr<TQuorlinDestInfo> item = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

std::string TQuorlinDestInfoStrings::Text() const {
    std::size_t size = 0;
    for (const auto& item : items_) size += item->Text.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& item : items_) {
        text += item->Text;
        text += "\r\n";
    }
    return text;
}

void TQuorlinDestInfoStrings::SetText(const std::string& text) {
    Clear();
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r' || c == '\n') {
            Add(text.substr(start, pos - start));
            // A CR LF pair is one break, a lone CR or LF also one, so "a\r\n\r\nb" gives three
            // records, the middle one empty.
            pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
            start = pos;
        } else {
            ++pos;
        }
    }
    if (start < text.size()) Add(text.substr(start));  // a final line break adds no empty line
}

void TQuorlinDestInfoStrings::Assign(const TQuorlinDestInfoStrings& source) {
    // Without this check Clear would empty the source before it is copied.
    if (&source == this) return;
    Clear();
    items_.reserve(source.items_.size());
    for (const auto& item : source.items_) Add(item->Text);
}

}  // namespace quorlin
