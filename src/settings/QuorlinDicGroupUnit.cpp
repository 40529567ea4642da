#include "settings/QuorlinDicGroupUnit.h"

#include <vector>

#include "common/CommaText.h"
#include "settings/HotKeyText.h"

namespace quorlin {

namespace {
constexpr std::size_t kSlotFieldCount = 2;  // Name, HotKeyText
}

std::string TQuorlinDicGroupItem::GetField(int index) const {
    if (index < 0 || index >= static_cast<int>(kSlotFieldCount)) return std::string();
    std::vector<std::string> fields = UnpackCommaText(Text);
    if (static_cast<std::size_t>(index) >= fields.size()) return std::string();
    return fields[static_cast<std::size_t>(index)];
}

void TQuorlinDicGroupItem::SetField(int index, const std::string& value) {
    if (index < 0 || index >= static_cast<int>(kSlotFieldCount)) return;
    std::vector<std::string> fields = UnpackCommaText(Text);
    while (fields.size() < kSlotFieldCount) fields.emplace_back();
    fields[static_cast<std::size_t>(index)] = value;
    // Fields beyond the second travel along unchanged, except empty ones at the end, which the
    // next unpacking would lose one at a time (see TQuorlinDestInfo::SetField).
    while (fields.size() > kSlotFieldCount && fields.back().empty()) fields.pop_back();
    Text = PackCommaText(fields);
}

std::uint16_t TQuorlinDicGroupItem::ShortCut() const { return HotKeyTextToShortCut(HotKeyText()); }

void TQuorlinDicGroups::Clear() {
    for (auto& slot : slots_) slot.Text.clear();
}

void TQuorlinDicGroups::Assign(const TQuorlinDicGroups& source) {
    if (&source == this) return;
    for (int n = 0; n < kCount; ++n) slots_[static_cast<std::size_t>(n)].Text = source.Items(n).Text;
}

}  // namespace quorlin
