// その他: how particular dictionary programs are driven. Every control of the page shows a
// setting of QuorlinSettingFields.h.
#include "dialogs/QuorlinSettingsUnit.h"

namespace quorlin {

void TQuorlinSettings::LoadOptionsPage() { LoadShownSettings(SettingsPage::Various); }

bool TQuorlinSettings::CheckOptionsPage() { return true; }

void TQuorlinSettings::StoreOptionsPage() { StoreShownSettings(SettingsPage::Various); }

}  // namespace quorlin
