/*
 * Runs the frame of the settings dialog: a view reports user events, and these handlers update a
 * model of control states, then ask the view to render it. SetIniData copies the caller's settings
 * into FIniCopy and loads the pages from that copy, so edits stay private. Simple settings move
 * between copy and controls through one table built from the field list, and the rest through each
 * page's own load, check and store. On OK, FormCloseQuery checks every page before storing any,
 * then saves the copy; a failed check or save keeps the dialog open.
 */
#include "dialogs/QuorlinSettingsUnit.h"

#include "common/Application.h"
#include "common/HelpPage.h"
#include "common/PathText.h"
#include "common/UrlEncode.h"
#include "dialogs/pages/PageSupport.h"

namespace quorlin {

namespace {

using SC = SettingsControl;
using D = TQuorlinIniData;

// A setting a page shows, bound to its control by its shape (QuorlinSettingFields.h).
struct ShownSetting {
    // Exactly one of the two member pointers below is set. The load and store loops test `boolean`
    // alone and take a null there to mean that `msec` is valid.
    SC control;
    SettingsPage page;
    bool D::*boolean;       // a check box
    std::int32_t D::*msec;  // a seconds edit
};

// The table macro pastes the shape's name in front of "Shown" to pick one of these two functions,
// so a new shape in the field list needs a function named that way and a branch in both loops.
constexpr ShownSetting BoolShown(SC control, SettingsPage page, bool D::*field) {
    return {control, page, field, nullptr};
}
constexpr ShownSetting MsecShown(SC control, SettingsPage page, std::int32_t D::*field) {
    return {control, page, nullptr, field};
}

// Fields without a control expand to nothing and get no row. A shown field of shape Bool, name N,
// page P and control K becomes BoolShown(SC::K, SettingsPage::P, &D::N), so a wrong control or
// page name fails to compile.
#define QUORLIN_NOT_SHOWN(shape, name, value)
#define QUORLIN_SHOWN(shape, name, value, page, control) \
    shape##Shown(SC::control, SettingsPage::page, &D::name),
#define QUORLIN_NO_LIST()
const ShownSetting kShownSettings[] = {
    QUORLIN_SETTING_FIELDS(QUORLIN_NOT_SHOWN, QUORLIN_SHOWN, QUORLIN_NO_LIST)};
#undef QUORLIN_NOT_SHOWN
#undef QUORLIN_SHOWN
#undef QUORLIN_NO_LIST

}  // namespace

// Indexed by the value of SettingsPage, so the rows must stand in the order of that enumeration; a
// swapped row would open the help of another page.
const SettingsPageInfo kSettingsPages[kSettingsPageCount] = {
    {SC::tshGeneral, "全般", 21, "page-general"},
    {SC::tshDestSet, "送信先", 54, "page-destinations"},
    {SC::tshGroup, "グループ", 60, "page-groups"},
    {SC::tshDic, "辞書別", 62, "page-dictionaries"},
    {SC::tshHotkey, "ホットキー", 63, "page-hotkeys"},
    {SC::tshInterval, "送信間隔", 64, "page-intervals"},
    {SC::tshVarious, "その他", 65, "page-options"},
};

// ---------------------------------------------------------------------------------------
// Form

TQuorlinSettings::TQuorlinSettings(OsPort& port, SettingsView& view)
    : FPort(port),
      FView(view),
      FIniCopy(std::make_unique<TQuorlinIniData>(port)),
      FDestList(std::make_unique<TQuorlinDestInfoStrings>()),
      FDicGroups(std::make_unique<TQuorlinDicGroups>()) {
    C(SC::PageControl1).itemIndex = static_cast<int>(SettingsPage::General);
    C(SC::pnlDragDropArea).text = kStar;
    for (SC c : {SC::pnlStartDelayUp, SC::pnlStartDelayDown, SC::pnlSendIntervalUp,
                 SC::pnlSendIntervalDown})
        C(c).bevelOuter = Bevel::Raised;
    C(SC::cmbFontSize).items = FontSizeItems();
    // The COBUILD focus option is never shown: its setting passes through unchanged.
    C(SC::chkSetFocusToTextOnCobuildEdict).visible = false;
    // Shown only while the edit beside it holds a combination another program has taken.
    for (std::size_t i = 0; i < kSettingsControlCount; ++i) {
        // SC::Count is the answer for a control that has no such label, and must not be used as an
        // index into the controls.
        const SC label = TakenLabelOf(static_cast<SC>(i));
        if (label != SC::Count) C(label).visible = false;
    }
}

TQuorlinSettings::~TQuorlinSettings() = default;

void TQuorlinSettings::SetIniData(const TQuorlinIniData& source) {
    FIniCopy->CopyFrom(source);
    LoadControls();
}

// An index outside the pages, such as -1 for no selection, counts as the General page, so callers
// can switch on the result without a check.
SettingsPage TQuorlinSettings::ActivePage() const {
    const int i = C(SC::PageControl1).itemIndex;
    return i >= 0 && i < kSettingsPageCount ? static_cast<SettingsPage>(i)
                                                  : SettingsPage::General;
}

void TQuorlinSettings::Set(SettingsControl c) { FView.Refresh(c); }

void TQuorlinSettings::RefreshAll() {
    for (std::size_t i = 0; i < kSettingsControlCount; ++i)
        FView.Refresh(static_cast<SettingsControl>(i));
}

bool TQuorlinSettings::Warn(const std::string& text) {
    FPort.MessageBox(FView.Handle(), text, kApplicationTitle, mb::OK | mb::ICONWARNING);
    return false;
}

bool TQuorlinSettings::Refuse(SettingsControl control, SettingsPage page, const std::string& text) {
    Warn(text);
    // After the box: the focus it gives back goes to the refused control.
    const int index = static_cast<int>(page);
    // Changing the model's index runs no handler by itself, so the page is rendered and its change
    // handler called here by hand. This comes before the focus call, because the control has to be
    // on the page in front to take the focus.
    if (C(SettingsControl::PageControl1).itemIndex != index) {
        C(SettingsControl::PageControl1).itemIndex = index;
        Set(SettingsControl::PageControl1);
        PageControl1Change(index);
    }
    FView.FocusControl(control, false);
    return false;
}

// ---------------------------------------------------------------------------------------
// Load, store, check: the pages in turn

void TQuorlinSettings::LoadShownSettings(SettingsPage page) {
    for (const ShownSetting& s : kShownSettings) {
        if (s.page != page) continue;
        if (s.boolean) C(s.control).checked = FIniCopy.get()->*s.boolean;
        else C(s.control).text = MsecToText(FIniCopy.get()->*s.msec);
    }
}

// The mirror of LoadShownSettings over the same table, so a setting that is loaded is also stored.
void TQuorlinSettings::StoreShownSettings(SettingsPage page) {
    for (const ShownSetting& s : kShownSettings) {
        if (s.page != page) continue;
        if (s.boolean) FIniCopy.get()->*s.boolean = C(s.control).checked;
        else FIniCopy.get()->*s.msec = TextToMsec(C(s.control).text);
    }
}

void TQuorlinSettings::LoadControls() {
    // 送信先 first: it decides the page shown first, and the pages after it list its records.
    LoadDestSetPage();
    LoadGroupPage();
    LoadDicPage();
    LoadGeneralPage();
    LoadHotkeyPage();
    LoadIntervalPage();
    LoadOptionsPage();
    // Rendering waits until every page is loaded, so that the view is given the final state even
    // where a later page changed a control of an earlier one.
    RefreshAll();
}

void TQuorlinSettings::StoreControls() {
    StoreDestSetPage();
    StoreGroupPage();
    StoreDicPage();
    StoreGeneralPage();
    StoreHotkeyPage();
    StoreIntervalPage();
    StoreOptionsPage();
}

bool TQuorlinSettings::ValidateControls() {
    // The order of the checks decides which fault is reported when there are several.
    return CheckHotkeyPage() && CheckGroupPage() && CheckIntervalPage() && CheckGeneralPage() &&
           CheckDestSetPage() && CheckDicPage() && CheckOptionsPage();
}

bool TQuorlinSettings::FormCloseQuery(bool ok) {
    CancelDrag();  // a drag going on leaves no capture behind
    if (!ok) return true;
    // All checks pass before the first store: a refusal leaves FIniCopy as it was.
    if (!ValidateControls()) return false;
    StoreControls();
    // Must stand between storing and saving, so that the current values are the ones written.
    // FLive is not owned: its object has to live until the dialog has closed, or the pointer be
    // null.
    if (FLive) {
        FIniCopy->X = FLive->X;
        FIniCopy->Y = FLive->Y;
        FIniCopy->Width = FLive->Width;
        FIniCopy->History = FLive->History;
        FIniCopy->ActiveGroup = FLive->ActiveGroup;
    }
    try {
        FIniCopy->SaveToIni();
    } catch (const IniWriteError& e) {
        FPort.MessageBox(FView.Handle(), e.what(), kApplicationTitle, mb::OK | mb::ICONERROR);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Events as the view reports them

void TQuorlinSettings::Click(SettingsControl c) {
    switch (c) {
    case SC::btnHelp: btnHelpClick(); break;
    case SC::btnAddHandle: btnAddHandleClick(); break;
    case SC::btnUp: btnUpClick(); break;
    case SC::btnDown: btnDownClick(); break;
    case SC::btnDelete: btnDeleteClick(); break;
    case SC::btnChgDicGrpName: btnChgDicGrpNameClick(); break;
    case SC::btnAddActivateList: btnAddActivateListClick(); break;
    case SC::btnDelActivateList: btnDelActivateListClick(); break;
    case SC::btnExtractActivateList: btnExtractActivateListClick(); break;
    case SC::btnCompati95Desc: btnCompati95DescClick(); break;
    default: break;
    }
}

void TQuorlinSettings::CheckClicked(SettingsControl c, bool checked) {
    // A click on a disabled box changes nothing, neither its state nor what depends on it.
    if (!C(c).enabled) return;
    // The handler below takes no argument, so the model has to hold the new state before it is
    // called.
    C(c).checked = checked;
    if (c == SC::chkDicExactCaption) chkDicExactCaptionClick();
}

void TQuorlinSettings::TextChanged(SettingsControl c, const std::string& text) {
    if (c == SC::edtHandle || c == SC::pnlDragDropArea) return;  // shown, never typed
    // Capture edits go through SetCaptureText instead of the plain assignment at the end, since
    // their taken label must follow the text.
    if (IsHotKeyCaptureEdit(c)) {
        SetCaptureText(c, text);
        if (c == SC::edtDicGrpShortcut) edtDicGrpShortcutChange();
        return;
    }
    C(c).text = text;
}

void TQuorlinSettings::SelectionChanged(SettingsControl c, int index) {
    SettingsControlState& s = C(c);
    // The index is checked against the items the model holds: with three items, 2 is kept, while 3
    // or -1 becomes -1, no selection.
    s.itemIndex = index >= 0 && index < static_cast<int>(s.items.size()) ? index : -1;
    if (c == SC::cmbDicGroup) cmbDicGroupClick();
    else if (c == SC::cmbDictionary) cmbDictionaryClick();
    else if (c == SC::PageControl1) PageControl1Change(index);
}

void TQuorlinSettings::ItemCheckToggled(SettingsControl c, int item, bool checked) {
    if (c == SC::cklDicGroup) cklDicGroupClickCheck(item, checked);
}

void TQuorlinSettings::DoubleClick(SettingsControl c) {
    if (c == SC::lstActivateApp) btnExtractActivateListClick();
}

void TQuorlinSettings::KeyDown(SettingsControl c, std::uint16_t key, ShiftState shift) {
    if (IsHotKeyCaptureEdit(c)) edtHotKeyKeyDown(c, key, shift);
}

void TQuorlinSettings::KeyUp(SettingsControl c, std::uint16_t key, ShiftState shift) {
    if (IsHotKeyCaptureEdit(c)) edtHotKeyKeyUp(c, key, shift);
}

void TQuorlinSettings::MouseDown(SettingsControl c, MouseButton button, Point at) {
    if (c == SC::pnlDragDropArea) pnlDragDropAreaMouseDown(button, at);
    else if (IsArrowPanel(c)) ArrowPanelDown(c);
}

void TQuorlinSettings::MouseUp(SettingsControl c, MouseButton button, Point at) {
    if (c == SC::pnlDragDropArea) pnlDragDropAreaMouseUp(button, at);
    else if (IsArrowPanel(c)) ArrowPanelUp(c);
}

void TQuorlinSettings::PageControl1Change(int index) {
    // An index outside the pages is not stored; the switch below then works on the page the model
    // still names.
    if (index >= 0 && index < kSettingsPageCount)
        C(SC::PageControl1).itemIndex = index;
    // These pages show things that can change while another page is in front, such as the
    // destination records or a combination another program has since registered, so they are
    // brought up to date each time they appear. The remaining pages need nothing here.
    switch (ActivePage()) {
    case SettingsPage::DestSet:
        FillDestRows();
        Set(SC::lstDest);
        break;
    case SettingsPage::Group:
        RefreshGroupChecks();
        RefreshTakenOfPage(SettingsPage::Group);
        break;
    case SettingsPage::Hotkey:
        RefreshTakenOfPage(SettingsPage::Hotkey);
        break;
    case SettingsPage::Dic:
        RefreshDictionaryPage();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Frame handlers

const char* TQuorlinSettings::HelpAnchor(SettingsPage page) {
    const int i = static_cast<int>(page);
    return i >= 0 && i < kSettingsPageCount ? kSettingsPages[i].helpAnchor : "settings";
}

std::string TQuorlinSettings::HelpUrl(const std::string& helpFile, SettingsPage page) {
    return FileUrl(helpFile) + "#" + HelpAnchor(page);
}

void TQuorlinSettings::btnHelpClick() {
    // The help page has the executable's path and name with the extension replaced: renaming the
    // program means renaming the page too.
    const std::string helpFile = ChangeFileExt(FPort.GetModuleFileName(), ".html");
    OpenHelp(FPort, FView.Handle(), helpFile, HelpUrl(helpFile, ActivePage()));
}

int TQuorlinSettings::HelpContext(SettingsPage page) {
    const int i = static_cast<int>(page);
    return i >= 0 && i < kSettingsPageCount ? kSettingsPages[i].helpContext : 0;
}

}  // namespace quorlin
