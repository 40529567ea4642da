// Destination records: one registered dictionary input box as a comma text of eight fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorlin {

// A set of group numbers 0..16 (bit n = group n).
using TGroupSet = std::uint32_t;
// Does no range check: a shift by a negative number or by 32 or more is undefined, so the caller
// must pass 0 to 31.
inline TGroupSet GroupBit(int group) { return TGroupSet(1) << group; }
// The range test must stay first, as it keeps GroupBit from being called with a shift it cannot
// do; a group outside the range is simply not in the set.
inline bool InGroupSet(TGroupSet set, int group) {
    return group >= 0 && group < 32 && (set & GroupBit(group)) != 0;
}

class TQuorlinDestInfo {
public:
    // The order is the position in the comma text, so reordering would make stored records read
    // wrongly. FieldCount follows from the last enumerator.
    enum class Field { fCaption = 0, fFrameClass, fOffsetX, fOffsetY, fControlClass, fHandle,
                       fGroupBits, fExactCaption };
    static constexpr int FieldCount = static_cast<int>(Field::fExactCaption) + 1;

    TQuorlinDestInfo() = default;
    explicit TQuorlinDestInfo(std::string text) : Text(std::move(text)) {}

    std::string Text;  // the whole comma text; the only state

    std::string GetField(int index) const;
    void SetField(int index, const std::string& value);
    std::string GetField(Field field) const { return GetField(static_cast<int>(field)); }
    void SetField(Field field, const std::string& value) {
        SetField(static_cast<int>(field), value);
    }

    std::string Caption() const;  // field 0 with every double quote removed
    // Quotes are stored as given; only Caption strips them, so GetField(0) can differ from
    // Caption().
    void SetCaption(const std::string& v) { SetField(Field::fCaption, v); }
    std::string FrameClass() const { return GetField(Field::fFrameClass); }
    void SetFrameClass(const std::string& v) { SetField(Field::fFrameClass, v); }
    std::string OffsetX() const { return GetField(Field::fOffsetX); }
    void SetOffsetX(const std::string& v) { SetField(Field::fOffsetX, v); }
    std::string OffsetY() const { return GetField(Field::fOffsetY); }
    void SetOffsetY(const std::string& v) { SetField(Field::fOffsetY, v); }
    std::string ControlClass() const { return GetField(Field::fControlClass); }
    void SetControlClass(const std::string& v) { SetField(Field::fControlClass, v); }
    // Kept as text like the offsets; LoadFromIni resets it to "0" in each record it reads.
    std::string Handle() const { return GetField(Field::fHandle); }
    void SetHandle(const std::string& v) { SetField(Field::fHandle, v); }

    TGroupSet Groups() const;  // always holds group 0
    void SetGroups(TGroupSet groups);
    std::int32_t ExactCaption() const;
    void SetExactCaption(bool exact);
};

// Copying is disabled because the list owns its records; Assign makes a separate copy of each one
// instead.
class TQuorlinDestInfoStrings {
public:
    TQuorlinDestInfoStrings() = default;
    TQuorlinDestInfoStrings(const TQuorlinDestInfoStrings&) = delete;
    TQuorlinDestInfoStrings& operator=(const TQuorlinDestInfoStrings&) = delete;

    void Add(const std::string& line);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    // Throws std::out_of_range with "リストのインデックスが範囲を超えています (%d)".
    TQuorlinDestInfo& Items(int index);
    const TQuorlinDestInfo& Items(int index) const;
    void Delete(int index);
    void Move(int from, int to);

    std::string Text() const;  // each record's Text followed by "\r\n"
    void SetText(const std::string& text);
    void Assign(const TQuorlinDestInfoStrings& source);

private:
    // Held by pointer, so a reference from Items stays valid while the list grows or is reordered,
    // until that record is deleted or the list is cleared or refilled.
    std::vector<std::unique_ptr<TQuorlinDestInfo>> items_;
};

}  // namespace quorlin
