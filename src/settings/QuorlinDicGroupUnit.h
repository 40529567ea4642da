// Dictionary groups: 17 slots (group 0 = all dictionaries), each a comma text of Name and
// HotKeyText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quorlin {

class TQuorlinDicGroupItem {
public:
    // May be assigned directly, as LoadFromIni does; the accessors unpack it at each call, so they
    // follow at once.
    std::string Text;

    std::string GetField(int index) const;  // index 0 or 1; above 1 gives ""
    void SetField(int index, const std::string& value);
    std::string Name() const { return GetField(0); }
    void SetName(const std::string& v) { SetField(0, v); }
    std::string HotKeyText() const { return GetField(1); }
    void SetHotKeyText(const std::string& v) { SetField(1, v); }
    std::uint16_t ShortCut() const;  // HotKeyTextToShortCut(HotKeyText())
};

// The slots are fixed, so a slot's index is its group number; Clear empties their texts but
// removes none.
class TQuorlinDicGroups {
public:
    static constexpr int kCount = 17;
    void Clear();
    int Count() const { return kCount; }
    // at() throws std::out_of_range for 17 and above, and for a negative index too, which the cast
    // turns into a huge one.
    TQuorlinDicGroupItem& Items(int index) { return slots_.at(static_cast<std::size_t>(index)); }
    const TQuorlinDicGroupItem& Items(int index) const {
        return slots_.at(static_cast<std::size_t>(index));
    }
    void Assign(const TQuorlinDicGroups& source);

private:
    std::array<TQuorlinDicGroupItem, kCount> slots_;
};

}  // namespace quorlin
