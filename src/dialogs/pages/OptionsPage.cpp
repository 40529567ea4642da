// その他: how particular dictionary programs are driven.
#include "dialogs/QuorlinSettingsUnit.h"

namespace quorlin {

namespace {

using SC = SettingsControl;

}  // namespace

// Copies the flags from the settings copy into the check box models. StoreOptionsPage is its
// mirror: a flag added to one needs its line in the other, or a change made in the dialog is lost.
void TQuorlinSettings::LoadOptionsPage() {
    const TQuorlinIniData& ini = *FIniCopy;
    C(SC::chkAddSlashForCobuildEdict).checked = ini.AddSlashForCobuildEdict;
    C(SC::chkSetFocusToTextOnCobuildEdict).checked = ini.SetFocusToTextOnCobuildEdict;
    C(SC::chkSetFocusToTextOnSrd).checked = ini.SetFocusToTextOnSrd;
    C(SC::chkCloseSrdNotFoundDlg).checked = ini.CloseSrdNotFoundDlg;
    C(SC::chkNoEnterToPDIC).checked = ini.NoEnterToPDIC;
    C(SC::chkChangeEnterFor1stDic).checked = ini.ChangeEnterFor1stDic;
}

// Each box is simply on or off and no combination is excluded, so there is nothing to refuse.
bool TQuorlinSettings::CheckOptionsPage() { return true; }

// Writes each flag back to the settings copy, whether it was changed or not.
void TQuorlinSettings::StoreOptionsPage() {
    TQuorlinIniData& ini = *FIniCopy;
    ini.AddSlashForCobuildEdict = C(SC::chkAddSlashForCobuildEdict).checked;
    ini.SetFocusToTextOnCobuildEdict = C(SC::chkSetFocusToTextOnCobuildEdict).checked;
    ini.SetFocusToTextOnSrd = C(SC::chkSetFocusToTextOnSrd).checked;
    ini.CloseSrdNotFoundDlg = C(SC::chkCloseSrdNotFoundDlg).checked;
    ini.NoEnterToPDIC = C(SC::chkNoEnterToPDIC).checked;
    ini.ChangeEnterFor1stDic = C(SC::chkChangeEnterFor1stDic).checked;
}

}  // namespace quorlin
