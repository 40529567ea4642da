#include "dialogs/QuorlinSettingsUnit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/CommaText.h"
#include "common/IntText.h"
#include "common/PathText.h"
#include "common/QuorlinMiscUnit.h"
#include "main/QuorlinProgram.h"

namespace quorlin {

namespace {

using SC = SettingsControl;

constexpr const char* kStar = "★";

constexpr std::int32_t kMinInterval = 100;
constexpr std::int32_t kMaxInterval = 30000;
constexpr std::int32_t kIntervalStep = 100;

constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkEscape = 0x1B;

const char* const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};

const char* const kM1 = "ホットキーの指定内容に不備があります。";
const char* const kM2 =
    "ホットキー・ショートカットキーの指定内容に誤りがあります。\r\n"
    "入力内容に重複がないか確認して下さい。";
const char* const kM3 =
    "グループ名の指定内容に誤りがあります。\r\n入力内容に重複がないか確認して下さい。";
const char* const kM6 = "フォントサイズの指定内容が無効です。\r\n1 ～ 99 の範囲の数値を入力して下さい。";

const char* const kBothNeeded = "ホットキーとウィンドウタイトルは両方とも指定する必要があります。";

const char* const kCompati95Description =
    "Windows98以降では、クォーリンから検索した後でタスクバーの各辞書アプリが点滅してしまったり、"
    "他アプリのアクティブ化がスムーズにいかないことがあります。\r\n"
    "この現象は、Windows フォルダにある win.ini に設定を追加することにより解決できます。\r\n"
    "具体的には、win.ini の [Compatibility95] セクションに Quorlin=0x00000002 という１行を追加します。\r\n"
    "\r\n"
    "このチェックボックスにチェックを入れることにより、win.ini に対しこの修正を自動で行なうことができます。\r\n"
    "（win.ini にこの１行を追加する以外は、他のシステムファイルやレジストリの改変は一切行ないません。）\r\n"
    "修正前に win.ini のバックアップをとったりはしませんので、心配な方は手でバックアップしておいて下さい。\r\n"
    "\r\n"
    "この設定は、次回のクォーリン起動時から有効となります。\r\n"
    "\r\n"
    "この設定は、クォーリンから各辞書を検索したりアクティブ化したりする場合にのみ有効です。\r\n"
    "各アプリ単独での動作やOS全体の挙動に影響を与えることはありません。";

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// Codes 0..32 removed at both ends (no second byte of a double-byte character is that low).
std::string TrimControls(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(text[begin])) ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// At most `maxBytes` bytes, ending on a character boundary: a double-byte character that the
// window's 256-byte buffer cut in two is dropped whole, so that its lone lead byte cannot join
// the comma or quote that follows it in the record.
std::string CutAtCharBoundary(const std::string& text, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t len = Cp932CharLen(text, i);
        if (len == 1 && i + 1 == text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[i])))
            break;  // a lead byte whose second byte was cut off
        if (i + len > maxBytes) break;
        i += len;
    }
    return text.substr(0, i);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return FoldAsciiCase(a) == FoldAsciiCase(b);
}

bool AnyDuplicateIgnoringCase(const std::vector<std::string>& texts) {
    std::vector<std::string> folded;
    folded.reserve(texts.size());
    for (const std::string& t : texts) folded.push_back(FoldAsciiCase(t));
    std::sort(folded.begin(), folded.end());
    return std::adjacent_find(folded.begin(), folded.end()) != folded.end();
}

bool IsArrowPanel(SC c) {
    return c == SC::pnlStartDelayUp || c == SC::pnlStartDelayDown ||
           c == SC::pnlSendIntervalUp || c == SC::pnlSendIntervalDown;
}

// "Default" and the installed faces without the vertical "@" ones, sorted by name as the font
// list shows them (letter case ignored, then byte order), each name once.
std::vector<std::string> FontList(std::vector<std::string> names) {
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return !n.empty() && n[0] == '@'; }),
                names.end());
    names.push_back("Default");
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = FoldAsciiCase(a), fb = FoldAsciiCase(b);
        return fa != fb ? fa < fb : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Form

TQuorlinSettings::TQuorlinSettings(OsPort& port, SettingsView& view)
    : port_(port),
      view_(view),
      FIniCopy(std::make_unique<TQuorlinIniData>(port)),
      FDestList(std::make_unique<TQuorlinDestInfoStrings>()),
      FDicGroups(std::make_unique<TQuorlinDicGroups>()) {
    C(SC::PageControl1).itemIndex = static_cast<int>(SettingsPage::General);
    C(SC::pnlDragDropArea).text = kStar;
    for (SC c : {SC::pnlStartDelayUp, SC::pnlStartDelayDown, SC::pnlSendIntervalUp,
                 SC::pnlSendIntervalDown})
        C(c).bevelOuter = Bevel::Raised;
    C(SC::cmbFontSize).items.assign(std::begin(kFontSizes), std::end(kFontSizes));
    C(SC::chkSetFocusToTextOnCobuildEdict).visible = false;
}

TQuorlinSettings::~TQuorlinSettings() = default;

void TQuorlinSettings::SetIniData(const TQuorlinIniData& source) {
    FIniCopy->CopyFrom(source);
    LoadControls();
}

SettingsPage TQuorlinSettings::ActivePage() const {
    const int i = C(SC::PageControl1).itemIndex;
    return i >= 0 && i < static_cast<int>(SettingsPage::Count) ? static_cast<SettingsPage>(i)
                                                               : SettingsPage::General;
}

void TQuorlinSettings::Set(SettingsControl c) { view_.Refresh(c); }

void TQuorlinSettings::RefreshAll() {
    for (std::size_t i = 0; i < kSettingsControlCount; ++i)
        view_.Refresh(static_cast<SettingsControl>(i));
}

bool TQuorlinSettings::Warn(const std::string& text) {
    port_.MessageBox(view_.Handle(), text, kApplicationTitle, mb::OK | mb::ICONWARNING);
    return false;
}

// ---------------------------------------------------------------------------------------
// Load, store, check

void TQuorlinSettings::LoadControls() {
    const TQuorlinIniData& ini = *FIniCopy;
    const TQuorlinDestInfoStrings& dests = ini.Dictionaries;

    // 1, 2: 送信先, and the page shown first.
    FDestList->Assign(dests);
    FillDestRows();
    C(SC::PageControl1).itemIndex =
        static_cast<int>(dests.Count() == 0 ? SettingsPage::DestSet : SettingsPage::General);

    // 3 - 6: グループ.
    SettingsControlState& groups = C(SC::cmbDicGroup);
    groups.items.clear();
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n)
        groups.items.push_back(ini.DicGroups.Items(n).Name());
    groups.itemIndex = 0;
    SettingsControlState& members = C(SC::cklDicGroup);
    members.items.clear();
    for (int i = 0; i < dests.Count(); ++i) members.items.push_back(dests.Items(i).Caption());
    members.itemChecked.assign(members.items.size(), true);
    members.itemIndex = -1;
    members.enabled = false;
    members.buttonFace = true;
    C(SC::pnlDicGrpAll).visible = true;
    SetCaptureText(SC::edtDicGrpShortcut, HotKeyTextToDisplay(ini.DicGroups.Items(0).HotKeyText()));
    FDicGroups->Assign(ini.DicGroups);

    // 7: 辞書別.
    SettingsControlState& dics = C(SC::cmbDictionary);
    dics.items.clear();
    for (int i = 0; i < dests.Count(); ++i) dics.items.push_back(dests.Items(i).Caption());
    SelectDictionary(dests.Count() > 0 ? 0 : -1);

    // 8 - 10: 全般.
    C(SC::chkStayOnTop).checked = ini.StayOnTop;
    C(SC::chkDetectClipboardChange).checked = ini.DetectClipboardChange;
    C(SC::chkActivateAppBeforeSending).checked = ini.ActivateAppBeforeSending;
    C(SC::chkActivateDicAfterward).checked = ini.ActivateDicAfterward;
    const bool compatApplies = ini.Compati95 != 2;
    for (SC c : {SC::chkCompati95, SC::lblCompati95Desc, SC::btnCompati95Desc})
        C(c).enabled = compatApplies;
    C(SC::chkCompati95).checked = compatApplies && ini.Compati95 == 0;
    C(SC::chkShowGroupCombo).checked = ini.ShowGroupCombo;

    // 11, 12: fonts. A saved name the system does not list under that exact name (another
    // locale's name of the same face, a face since removed) is listed as it is, so that OK
    // keeps it instead of storing no name at all.
    SettingsControlState& fontName = C(SC::cmbFontName);
    std::vector<std::string> faces = view_.ScreenFontNames();
    if (!ini.FontName.empty() && std::find(faces.begin(), faces.end(), ini.FontName) == faces.end())
        faces.push_back(ini.FontName);
    fontName.items = FontList(std::move(faces));
    const auto found = std::find(fontName.items.begin(), fontName.items.end(), ini.FontName);
    fontName.itemIndex =
        found == fontName.items.end() ? -1 : static_cast<int>(found - fontName.items.begin());
    C(SC::cmbFontSize).text = std::to_string(ini.FontSize);

    // 13, 14: ホットキー.
    SetCaptureText(SC::edtSendHotKey, HotKeyTextToDisplay(ini.SendHotKey));
    SetCaptureText(SC::edtActivateHotKey, HotKeyTextToDisplay(ini.ActivateHotKey));
    SetCaptureText(SC::edtNextDicHotKey, HotKeyTextToDisplay(ini.NextDicHotKey));
    SetCaptureText(SC::edtPrevDicHotKey, HotKeyTextToDisplay(ini.PrevDicHotKey));
    SettingsControlState& apps = C(SC::lstActivateApp);
    apps.items.clear();
    apps.itemIndex = -1;
    for (const std::string& line : ini.ActivateAppList) {
        const std::string name = ListLineName(line);
        std::string value;
        for (const std::string& other : ini.ActivateAppList) {
            if (SameIgnoringCase(ListLineName(other), name)) {
                value = ListLineValue(other);
                break;
            }
        }
        apps.items.push_back(MakeActivateListItem(HotKeyTextToDisplay(name), value));
    }

    // 15: 送信間隔.
    C(SC::edtStartDelay).text = MsecToText(ini.StartDelay);
    C(SC::edtSendInterval).text = MsecToText(ini.SendInterval);

    // 16: その他.
    C(SC::chkAddSlashForCobuildEdict).checked = ini.AddSlashForCobuildEdict;
    C(SC::chkSetFocusToTextOnCobuildEdict).checked = ini.SetFocusToTextOnCobuildEdict;
    C(SC::chkSetFocusToTextOnSrd).checked = ini.SetFocusToTextOnSrd;
    C(SC::chkCloseSrdNotFoundDlg).checked = ini.CloseSrdNotFoundDlg;
    C(SC::chkNoEnterToPDIC).checked = ini.NoEnterToPDIC;
    C(SC::chkChangeEnterFor1stDic).checked = ini.ChangeEnterFor1stDic;

    RefreshAll();
}

void TQuorlinSettings::StoreControls() {
    TQuorlinIniData& ini = *FIniCopy;
    ini.Dictionaries.Assign(*FDestList);  // record by record: a record stays one record
    ini.DicGroups.Assign(*FDicGroups);

    ini.StayOnTop = C(SC::chkStayOnTop).checked;
    ini.DetectClipboardChange = C(SC::chkDetectClipboardChange).checked;
    ini.ActivateAppBeforeSending = C(SC::chkActivateAppBeforeSending).checked;
    ini.ActivateDicAfterward = C(SC::chkActivateDicAfterward).checked;
    if (ini.Compati95 != 2) ini.Compati95 = C(SC::chkCompati95).checked ? 0 : 1;
    ini.ShowGroupCombo = C(SC::chkShowGroupCombo).checked;

    // With no entry selected the name stays as it was.
    const SettingsControlState& fontName = C(SC::cmbFontName);
    if (fontName.itemIndex >= 0 && fontName.itemIndex < static_cast<int>(fontName.items.size()))
        ini.FontName = fontName.items[static_cast<std::size_t>(fontName.itemIndex)];
    ini.FontSize = StrToIntDef(C(SC::cmbFontSize).text, ini.FontSize);

    ini.SendHotKey = DisplayToHotKeyText(C(SC::edtSendHotKey).text);
    ini.ActivateHotKey = DisplayToHotKeyText(C(SC::edtActivateHotKey).text);
    ini.NextDicHotKey = DisplayToHotKeyText(C(SC::edtNextDicHotKey).text);
    ini.PrevDicHotKey = DisplayToHotKeyText(C(SC::edtPrevDicHotKey).text);

    ini.ActivateAppList.clear();
    for (const std::string& item : C(SC::lstActivateApp).items) {
        const auto parts = SplitActivateListItem(item);
        ini.ActivateAppList.push_back(DisplayToHotKeyText(parts.first) + "=" + parts.second);
    }

    ini.StartDelay = TextToMsec(C(SC::edtStartDelay).text);
    ini.SendInterval = TextToMsec(C(SC::edtSendInterval).text);

    ini.AddSlashForCobuildEdict = C(SC::chkAddSlashForCobuildEdict).checked;
    ini.SetFocusToTextOnCobuildEdict = C(SC::chkSetFocusToTextOnCobuildEdict).checked;
    ini.SetFocusToTextOnSrd = C(SC::chkSetFocusToTextOnSrd).checked;
    ini.CloseSrdNotFoundDlg = C(SC::chkCloseSrdNotFoundDlg).checked;
    ini.NoEnterToPDIC = C(SC::chkNoEnterToPDIC).checked;
    ini.ChangeEnterFor1stDic = C(SC::chkChangeEnterFor1stDic).checked;
}

bool TQuorlinSettings::ValidateControls() {
    const SC fixedKeys[] = {SC::edtSendHotKey, SC::edtActivateHotKey, SC::edtNextDicHotKey,
                            SC::edtPrevDicHotKey};
    for (SC c : fixedKeys)
        if (!IsHotKeyDisplayComplete(C(c).text, true)) return Warn(kM1);

    std::vector<std::string> keys;
    for (SC c : fixedKeys)
        if (!C(c).text.empty()) keys.push_back(C(c).text);
    for (const std::string& item : C(SC::lstActivateApp).items)
        keys.push_back(SplitActivateListItem(item).first);
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n) {
        const std::string shortcut = HotKeyTextToDisplay(FDicGroups->Items(n).HotKeyText());
        if (!shortcut.empty()) keys.push_back(shortcut);
    }
    if (AnyDuplicateIgnoringCase(keys)) return Warn(kM2);

    std::vector<std::string> names;
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n) names.push_back(FDicGroups->Items(n).Name());
    if (AnyDuplicateIgnoringCase(names)) return Warn(kM3);

    const std::string range =
        MsecToText(kMinInterval) + " ～ " + MsecToText(kMaxInterval) + " の範囲の数値を入力して下さい。";
    const std::int32_t startDelay = TextToMsec(C(SC::edtStartDelay).text);
    if (startDelay < kMinInterval || startDelay > kMaxInterval)
        return Warn("送信開始待ち時間の指定内容が無効です。\r\n" + range);
    const std::int32_t sendInterval = TextToMsec(C(SC::edtSendInterval).text);
    if (sendInterval < kMinInterval || sendInterval > kMaxInterval)
        return Warn("送信間隔の指定内容が無効です。\r\n" + range);

    std::int32_t size = 0;
    if (!TryStrToInt(C(SC::cmbFontSize).text, size) || size < 1 || size > 99) return Warn(kM6);
    return true;
}

bool TQuorlinSettings::FormCloseQuery(bool ok) {
    CancelDrag();  // a drag going on leaves no capture behind
    if (!ok) return true;
    if (!ValidateControls()) return false;
    StoreControls();
    if (live_) {
        FIniCopy->X = live_->X;
        FIniCopy->Y = live_->Y;
        FIniCopy->Width = live_->Width;
        FIniCopy->History = live_->History;
        FIniCopy->ActiveGroup = live_->ActiveGroup;
    }
    try {
        FIniCopy->SaveToIni();
    } catch (const TIniWriteError& e) {
        port_.MessageBox(view_.Handle(), e.what(), kApplicationTitle, mb::OK | mb::ICONERROR);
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
    if (!C(c).enabled) return;
    C(c).checked = checked;
    if (c == SC::chkDicExactCaption) chkDicExactCaptionClick();
}

void TQuorlinSettings::TextChanged(SettingsControl c, const std::string& text) {
    if (c == SC::edtHandle || c == SC::pnlDragDropArea) return;  // shown, never typed
    if (IsHotKeyCaptureEdit(c)) {
        SetCaptureText(c, text);
        if (c == SC::edtDicGrpShortcut) edtDicGrpShortcutChange();
        return;
    }
    C(c).text = text;
}

void TQuorlinSettings::SelectionChanged(SettingsControl c, int index) {
    SettingsControlState& s = C(c);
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

void TQuorlinSettings::KeyDown(SettingsControl c, std::uint16_t key, TShiftState shift) {
    if (IsHotKeyCaptureEdit(c)) edtHotKeyKeyDown(c, key, shift);
}

void TQuorlinSettings::KeyUp(SettingsControl c, std::uint16_t key, TShiftState shift) {
    if (IsHotKeyCaptureEdit(c)) edtHotKeyKeyUp(c, key, shift);
}

void TQuorlinSettings::FocusLost(SettingsControl c) {
    if (!IsHotKeyCaptureEdit(c)) return;
    // Shift+Tab, Alt+Tab or a click elsewhere while modifiers are held: the modifiers pressed
    // on the way out do not replace the combination the edit held.
    if (IsHotKeyDisplayComplete(C(c).text, true)) return;
    const std::string before = settledText_[static_cast<std::size_t>(c)];
    SetCaptureText(c, before);
    Set(c);
    if (c == SC::edtDicGrpShortcut) edtDicGrpShortcutChange();
}

void TQuorlinSettings::MouseDown(SettingsControl c, MouseButton button, Point at) {
    if (c == SC::pnlDragDropArea) {
        pnlDragDropAreaMouseDown(button, at);
        return;
    }
    if (!IsArrowPanel(c)) return;
    // Pressed look on the press, whatever the panel looked like before.
    C(c).bevelOuter = Bevel::Lowered;
    Set(c);
    switch (c) {
    case SC::pnlStartDelayUp:
        StepSeconds(SC::edtStartDelay, kMaxInterval, Direction::Up, kIntervalStep, kMinInterval);
        break;
    case SC::pnlStartDelayDown:
        StepSeconds(SC::edtStartDelay, kMaxInterval, Direction::Down, kIntervalStep, kMinInterval);
        break;
    case SC::pnlSendIntervalUp:
        StepSeconds(SC::edtSendInterval, kMaxInterval, Direction::Up, kIntervalStep, kMinInterval);
        break;
    default:
        StepSeconds(SC::edtSendInterval, kMaxInterval, Direction::Down, kIntervalStep,
                    kMinInterval);
        break;
    }
}

void TQuorlinSettings::MouseUp(SettingsControl c, MouseButton button, Point at) {
    if (c == SC::pnlDragDropArea) {
        pnlDragDropAreaMouseUp(button, at);
        return;
    }
    if (!IsArrowPanel(c)) return;
    C(c).bevelOuter = Bevel::Raised;
    Set(c);
}

void TQuorlinSettings::MouseMove(SettingsControl c, Point at) {
    if (c != SC::pnlDragDropArea || !dragging_) return;
    Rect under;
    const std::string record = DropRecordAt(view_.ClientToScreen(c, at), &under);
    C(SC::edtHandle).text = record.empty() ? handleBeforeDrag_ : record;
    Set(SC::edtHandle);
    view_.ShowDragOutline(record.empty() ? Rect{} : under);
}

void TQuorlinSettings::RaiseArrowPanels() {
    for (SC c : {SC::pnlStartDelayUp, SC::pnlStartDelayDown, SC::pnlSendIntervalUp,
                 SC::pnlSendIntervalDown}) {
        if (C(c).bevelOuter == Bevel::Raised) continue;
        C(c).bevelOuter = Bevel::Raised;
        Set(c);
    }
}

void TQuorlinSettings::CancelDrag() {
    RaiseArrowPanels();
    if (!dragging_) return;
    dragging_ = false;
    view_.SetDragState(false);
    view_.ShowDragOutline(Rect{});
    C(SC::pnlDragDropArea).text = kStar;
    Set(SC::pnlDragDropArea);
    C(SC::edtHandle).text = handleBeforeDrag_;
    Set(SC::edtHandle);
}

void TQuorlinSettings::PageControl1Change(int index) {
    if (index >= 0 && index < static_cast<int>(SettingsPage::Count))
        C(SC::PageControl1).itemIndex = index;
    switch (ActivePage()) {
    case SettingsPage::DestSet:
        FillDestRows();
        Set(SC::lstDest);
        break;
    case SettingsPage::Group:
        RefreshGroupChecks();
        break;
    case SettingsPage::Dic:
        RefreshDictionaryPage();
        break;
    default:
        break;
    }
}

void TQuorlinSettings::FillDestRows() {
    SettingsControlState& rows = C(SC::lstDest);
    rows.items.clear();
    for (int i = 0; i < FDestList->Count(); ++i) rows.items.push_back(FDestList->Items(i).Text);
    rows.itemIndex = -1;
}

void TQuorlinSettings::RefreshGroupChecks() {
    const int g = C(SC::cmbDicGroup).itemIndex;
    SettingsControlState& members = C(SC::cklDicGroup);
    members.items.clear();
    members.itemChecked.clear();
    for (int i = 0; i < FDestList->Count(); ++i) {
        const TQuorlinDestInfo& d = FDestList->Items(i);
        members.items.push_back(d.Caption());
        members.itemChecked.push_back(InGroupSet(d.Groups(), g < 0 ? 0 : g));
    }
    if (members.itemIndex >= static_cast<int>(members.items.size())) members.itemIndex = -1;
    Set(SC::cklDicGroup);
}

void TQuorlinSettings::RefreshDictionaryPage() {
    SettingsControlState& dics = C(SC::cmbDictionary);
    const std::string shown =
        dics.itemIndex >= 0 && dics.itemIndex < static_cast<int>(dics.items.size())
            ? dics.items[static_cast<std::size_t>(dics.itemIndex)]
            : std::string();
    dics.items.clear();
    const int count = FDestList->Count();
    if (count == 0) {
        SelectDictionary(-1);
        return;
    }
    for (int i = 0; i < count; ++i) dics.items.push_back(FDestList->Items(i).Caption());

    // The record selected before, found again: by its text (it may have moved), then at its
    // place when the caption there is still the same (another page changed its groups), then
    // the last entry of that caption, else the first entry.
    int select = -1;
    const auto textAt = [&](int i) -> const std::string& { return FDestList->Items(i).Text; };
    if (dicIndex_ >= 0 && dicIndex_ < count && textAt(dicIndex_) == dicText_) select = dicIndex_;
    for (int i = 0; select < 0 && i < count; ++i)
        if (textAt(i) == dicText_) select = i;
    if (select < 0 && dicIndex_ >= 0 && dicIndex_ < count &&
        dics.items[static_cast<std::size_t>(dicIndex_)] == shown)
        select = dicIndex_;
    for (int i = count - 1; select < 0 && i >= 0; --i)
        if (dics.items[static_cast<std::size_t>(i)] == shown) select = i;
    SelectDictionary(select < 0 ? 0 : select);
}

// Selects entry `index` of cmbDictionary (-1: none, the check box then unchecked and disabled)
// and shows that destination's exact-title flag. Nothing is written to the destination.
void TQuorlinSettings::SelectDictionary(int index) {
    SettingsControlState& dics = C(SC::cmbDictionary);
    SettingsControlState& exact = C(SC::chkDicExactCaption);
    if (index < 0 || index >= FDestList->Count() || index >= static_cast<int>(dics.items.size())) {
        dics.itemIndex = -1;
        dicIndex_ = -1;
        dicText_.clear();
        exact.checked = false;
        exact.enabled = false;
    } else {
        dics.itemIndex = index;
        dicIndex_ = index;
        dicText_ = FDestList->Items(index).Text;
        exact.checked = FDestList->Items(index).ExactCaption() != 0;
        exact.enabled = true;
    }
    Set(SC::cmbDictionary);
    Set(SC::chkDicExactCaption);
}

// ---------------------------------------------------------------------------------------
// Frame handlers

const char* TQuorlinSettings::HelpAnchor(SettingsPage page) {
    switch (page) {
    case SettingsPage::General: return "page-general";
    case SettingsPage::DestSet: return "page-destinations";
    case SettingsPage::Group: return "page-groups";
    case SettingsPage::Dic: return "page-dictionaries";
    case SettingsPage::Hotkey: return "page-hotkeys";
    case SettingsPage::Interval: return "page-intervals";
    case SettingsPage::Various: return "page-options";
    default: return "settings";
    }
}

std::string TQuorlinSettings::HelpUrl(const std::string& helpFile, SettingsPage page) {
    // A file URL keeps its fragment through the shell; a plain path would lose it.
    std::string path;
    for (char ch : helpFile) {
        switch (ch) {
        case '\\': path += '/'; break;
        case ' ': path += "%20"; break;
        case '#': path += "%23"; break;
        case '%': path += "%25"; break;
        case '?': path += "%3F"; break;
        default: path += ch; break;
        }
    }
    // "//server/share/..." (a network path) needs only the scheme in front of it.
    const std::string prefix = path.compare(0, 2, "//") == 0 ? "file:" : "file:///";
    return prefix + path + "#" + HelpAnchor(page);
}

void TQuorlinSettings::btnHelpClick() {
    const std::string helpFile = ChangeFileExt(port_.GetModuleFileName(), ".html");
    OpenHelp(port_, view_.Handle(), helpFile, HelpUrl(helpFile, ActivePage()));
}

std::string TQuorlinSettings::MsecToText(std::int32_t msec) {
    // Tenths of a second, rounded half away from zero, as "###0.0" formats.
    const std::int64_t m = msec;
    const std::int64_t tenths = m >= 0 ? (m + 50) / 100 : -((-m + 50) / 100);
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
    return text;
}

std::int32_t TQuorlinSettings::TextToMsec(const std::string& text) {
    // A decimal number of seconds with "." as the separator whatever the locale; read digit by
    // digit, so one decimal converts exactly. Tenths are kept, further decimals dropped.
    const std::string t = TrimControls(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // Whole seconds beyond this are out of every range the dialog accepts; they saturate.
    constexpr std::int64_t kWholeLimit = 10000000;
    std::int64_t whole = 0;
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        whole = std::min(whole * 10 + (t[i++] - '0'), kWholeLimit);
        digits = true;
    }
    int tenth = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (i < t.size() && t[i] >= '0' && t[i] <= '9') tenth = t[i] - '0';
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits || i != t.size()) return 0;
    const std::int64_t ms = std::min<std::int64_t>((whole * 10 + tenth) * 100,
                                                   std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(negative ? -ms : ms);
}

std::string TQuorlinSettings::MakeActivateListItem(const std::string& display,
                                                   const std::string& caption) {
    return display + " = " + caption;
}

std::pair<std::string, std::string> TQuorlinSettings::SplitActivateListItem(
    const std::string& item) {
    const std::size_t p = item.find(" = ");  // ASCII only: never inside a double-byte character
    if (p == std::string::npos) return {item, item};
    return {item.substr(0, p), item.substr(p + 3)};
}

int TQuorlinSettings::HelpContext(SettingsPage page) {
    static const int kContexts[] = {21, 54, 60, 62, 63, 64, 65};
    const int i = static_cast<int>(page);
    return i >= 0 && i < 7 ? kContexts[i] : 0;
}

// ---------------------------------------------------------------------------------------
// 送信先: the destination picker

std::string TQuorlinSettings::DropRecordAt(Point p, Rect* windowRect) {
    const Wnd target = port_.WindowFromPoint(p);
    if (target == 0) return std::string();
    const Wnd frame = GetTopLevelWindow(port_, target);
    Rect frameRect;
    port_.GetWindowRect(frame, frameRect);
    if (windowRect) {
        *windowRect = Rect{};
        port_.GetWindowRect(target, *windowRect);
    }
    TQuorlinDestInfo record;
    record.SetCaption(CutAtCharBoundary(GetWindowCaption(port_, frame), kMaxWindowTextBytes));
    record.SetFrameClass(CutAtCharBoundary(GetWindowClassName(port_, frame), kMaxWindowTextBytes));
    record.SetOffsetX(std::to_string(static_cast<std::int64_t>(p.x) - frameRect.left));
    record.SetOffsetY(std::to_string(static_cast<std::int64_t>(p.y) - frameRect.top));
    record.SetControlClass(
        CutAtCharBoundary(GetWindowClassName(port_, target), kMaxWindowTextBytes));
    record.SetHandle(std::to_string(static_cast<std::uint64_t>(target)));
    record.SetField(TQuorlinDestInfo::fExactCaption, std::string());  // eight fields, two empty
    return record.Text;
}

void TQuorlinSettings::pnlDragDropAreaMouseDown(MouseButton button, Point) {
    if (button != MouseButton::Left || dragging_) return;
    dragging_ = true;
    handleBeforeDrag_ = C(SC::edtHandle).text;
    C(SC::pnlDragDropArea).text.clear();
    Set(SC::pnlDragDropArea);
    view_.SetDragState(true);
}

void TQuorlinSettings::pnlDragDropAreaMouseUp(MouseButton button, Point at) {
    if (button != MouseButton::Left || !dragging_) return;
    dragging_ = false;
    view_.SetDragState(false);
    view_.ShowDragOutline(Rect{});
    C(SC::pnlDragDropArea).text = kStar;
    Set(SC::pnlDragDropArea);
    const std::string record = DropRecordAt(view_.ClientToScreen(SC::pnlDragDropArea, at));
    C(SC::edtHandle).text = record.empty() ? handleBeforeDrag_ : record;
    Set(SC::edtHandle);
}

void TQuorlinSettings::btnAddHandleClick() {
    const std::string& text = C(SC::edtHandle).text;
    if (text.empty()) return;
    const std::string handle = TQuorlinDestInfo(text).Handle();
    SettingsControlState& rows = C(SC::lstDest);
    for (const std::string& row : rows.items)
        if (TQuorlinDestInfo(row).Handle() == handle) return;
    rows.items.push_back(text);
    SyncDestList();
    Set(SC::lstDest);
}

void TQuorlinSettings::btnUpClick() {
    SettingsControlState& rows = C(SC::lstDest);
    const int i = rows.itemIndex;
    if (i < 1 || i >= static_cast<int>(rows.items.size())) return;
    std::swap(rows.items[static_cast<std::size_t>(i - 1)], rows.items[static_cast<std::size_t>(i)]);
    rows.itemIndex = i - 1;
    SyncDestList();
    Set(SC::lstDest);
}

void TQuorlinSettings::btnDownClick() {
    SettingsControlState& rows = C(SC::lstDest);
    const int i = rows.itemIndex;
    if (i < 0 || i + 1 >= static_cast<int>(rows.items.size())) return;
    std::swap(rows.items[static_cast<std::size_t>(i)], rows.items[static_cast<std::size_t>(i + 1)]);
    rows.itemIndex = i + 1;
    SyncDestList();
    Set(SC::lstDest);
}

void TQuorlinSettings::btnDeleteClick() {
    SettingsControlState& rows = C(SC::lstDest);
    const int i = rows.itemIndex;
    if (i < 0 || i >= static_cast<int>(rows.items.size())) return;
    rows.items.erase(rows.items.begin() + i);
    rows.itemIndex = -1;
    SyncDestList();
    Set(SC::lstDest);
}

void TQuorlinSettings::SyncDestList() {
    // Row by row from the bytes the model holds, so a record is never split or re-encoded.
    FDestList->Clear();
    for (const std::string& row : C(SC::lstDest).items) FDestList->Add(row);
}

// ---------------------------------------------------------------------------------------
// グループ: the group editor

void TQuorlinSettings::cmbDicGroupClick() {
    const int g = C(SC::cmbDicGroup).itemIndex;
    if (g < 0 || g >= TQuorlinDicGroups::kCount) return;
    SettingsControlState& members = C(SC::cklDicGroup);
    members.enabled = g != 0;
    members.buttonFace = g == 0;
    C(SC::pnlDicGrpAll).visible = g == 0;
    members.itemChecked.assign(members.items.size(), false);
    for (int i = 0; i < FDestList->Count() && i < static_cast<int>(members.items.size()); ++i)
        members.itemChecked[static_cast<std::size_t>(i)] = InGroupSet(FDestList->Items(i).Groups(), g);
    Set(SC::cklDicGroup);
    Set(SC::pnlDicGrpAll);

    const std::string shortcut = HotKeyTextToDisplay(FDicGroups->Items(g).HotKeyText());
    if (shortcut != C(SC::edtDicGrpShortcut).text) {
        SetCaptureText(SC::edtDicGrpShortcut, shortcut);
        Set(SC::edtDicGrpShortcut);
        edtDicGrpShortcutChange();
    } else {
        SetCaptureText(SC::edtDicGrpShortcut, shortcut);
    }
}

void TQuorlinSettings::cklDicGroupClickCheck(int item, bool checked) {
    const int g = C(SC::cmbDicGroup).itemIndex;
    SettingsControlState& members = C(SC::cklDicGroup);
    if (item < 0 || item >= FDestList->Count() || item >= static_cast<int>(members.items.size()))
        return;
    if (g <= 0 || g >= TQuorlinDicGroups::kCount) {
        // Group 0 holds every destination; its checks cannot change.
        members.itemChecked[static_cast<std::size_t>(item)] = true;
        Set(SC::cklDicGroup);
        return;
    }
    members.itemChecked[static_cast<std::size_t>(item)] = checked;
    TQuorlinDestInfo& d = FDestList->Items(item);
    TGroupSet groups = d.Groups();
    if (checked) groups |= GroupBit(g);
    else groups &= ~GroupBit(g);
    d.SetGroups(groups);
}

void TQuorlinSettings::btnChgDicGrpNameClick() {
    SettingsControlState& groups = C(SC::cmbDicGroup);
    const int g = groups.itemIndex;
    if (g < 0 || g >= TQuorlinDicGroups::kCount || g >= static_cast<int>(groups.items.size()))
        return;
    std::string name = FDicGroups->Items(g).Name();
    if (!view_.InputQuery("グループ名の変更", "グループ名を入力して下さい", name)) return;
    groups.items[static_cast<std::size_t>(g)] = name;
    groups.itemIndex = g;
    FDicGroups->Items(g).SetName(name);
    Set(SC::cmbDicGroup);
}

void TQuorlinSettings::edtDicGrpShortcutChange() {
    const int g = C(SC::cmbDicGroup).itemIndex;
    if (g < 0 || g >= TQuorlinDicGroups::kCount) return;
    const std::string& text = C(SC::edtDicGrpShortcut).text;
    FDicGroups->Items(g).SetHotKeyText(IsHotKeyDisplayComplete(text, false) ? DisplayToHotKeyText(text)
                                                                            : std::string());
}

// ---------------------------------------------------------------------------------------
// ホットキー

void TQuorlinSettings::SetCaptureText(SettingsControl edit, const std::string& text) {
    C(edit).text = text;
    if (IsHotKeyDisplayComplete(text, true)) settledText_[static_cast<std::size_t>(edit)] = text;
}

void TQuorlinSettings::edtHotKeyKeyDown(SettingsControl sender, std::uint16_t key,
                                        TShiftState shift) {
    if (key == kVkTab) return;  // moves the focus
    const bool modifiers = shift.shift || shift.alt || shift.ctrl;
    if ((key == kVkReturn || key == kVkEscape) && !modifiers) return;  // OK and キャンセル
    const std::string text = KeyToHotKeyDisplay(key, shift);
    if (text == C(sender).text) return;
    SetCaptureText(sender, text);
    Set(sender);
    if (sender == SC::edtDicGrpShortcut) edtDicGrpShortcutChange();
}

void TQuorlinSettings::edtHotKeyKeyUp(SettingsControl sender, std::uint16_t, TShiftState) {
    if (IsHotKeyDisplayComplete(C(sender).text, false) || C(sender).text.empty()) return;
    SetCaptureText(sender, std::string());
    Set(sender);
    if (sender == SC::edtDicGrpShortcut) edtDicGrpShortcutChange();
}

void TQuorlinSettings::btnAddActivateListClick() {
    const std::string key = C(SC::edtActivateAppHotKey).text;
    if (!IsHotKeyDisplayComplete(key, true)) {
        Warn(kM1);
        return;
    }
    const std::string caption = TrimControls(C(SC::edtActivateappCaption).text);
    if (key.empty() || caption.empty()) {
        Warn(kBothNeeded);
        return;
    }
    SettingsControlState& list = C(SC::lstActivateApp);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto entry = SplitActivateListItem(list.items[i]);
        if (entry.first != key) continue;
        if (entry.second == caption) {
            Warn("\"" + entry.first + " = " + entry.second + "\" は既に登録されています。");
            return;
        }
        const std::string question = entry.first + " は \"" + entry.second +
                                     "\" として登録されています。\r\n\"" + caption +
                                     "\" で置き換えてよろしいですか？";
        if (port_.MessageBox(view_.Handle(), question, kApplicationTitle,
                             mb::YESNO | mb::ICONWARNING) !=
            mb::ID_YES)
            return;
        list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(i));
        if (list.itemIndex >= static_cast<int>(list.items.size())) list.itemIndex = -1;
        break;
    }
    list.items.push_back(MakeActivateListItem(key, caption));
    Set(SC::lstActivateApp);
    SetCaptureText(SC::edtActivateAppHotKey, std::string());
    C(SC::edtActivateappCaption).text.clear();
    Set(SC::edtActivateAppHotKey);
    Set(SC::edtActivateappCaption);
}

void TQuorlinSettings::btnDelActivateListClick() {
    SettingsControlState& list = C(SC::lstActivateApp);
    const int i = list.itemIndex;
    if (i < 0 || i >= static_cast<int>(list.items.size())) return;
    list.items.erase(list.items.begin() + i);
    list.itemIndex = -1;
    Set(SC::lstActivateApp);
}

void TQuorlinSettings::btnExtractActivateListClick() {
    const SettingsControlState& list = C(SC::lstActivateApp);
    const int i = list.itemIndex;
    if (i < 0 || i >= static_cast<int>(list.items.size())) return;
    const auto entry = SplitActivateListItem(list.items[static_cast<std::size_t>(i)]);
    SetCaptureText(SC::edtActivateAppHotKey, entry.first);
    C(SC::edtActivateappCaption).text = entry.second;
    Set(SC::edtActivateAppHotKey);
    Set(SC::edtActivateappCaption);
}

// ---------------------------------------------------------------------------------------
// 辞書別, 送信間隔, 全般's compatibility box

void TQuorlinSettings::cmbDictionaryClick() {
    SelectDictionary(C(SC::cmbDictionary).itemIndex);
}

void TQuorlinSettings::chkDicExactCaptionClick() {
    const int i = C(SC::cmbDictionary).itemIndex;
    if (i < 0 || i >= FDestList->Count()) return;
    TQuorlinDestInfo& d = FDestList->Items(i);
    d.SetExactCaption(C(SC::chkDicExactCaption).checked);
    if (i == dicIndex_) dicText_ = d.Text;
}

void TQuorlinSettings::btnCompati95DescClick() {
    if (!C(SC::btnCompati95Desc).enabled) return;
    port_.MessageBox(view_.Handle(), kCompati95Description, kApplicationTitle,
                     mb::OK | mb::ICONINFORMATION);
}

void TQuorlinSettings::StepSeconds(SettingsControl edit, std::int32_t maximum,
                                   Direction direction, std::int32_t step, std::int32_t minimum) {
    std::int32_t v = TextToMsec(C(edit).text);
    if (v == 0) return;
    v = std::clamp(v, minimum, maximum);
    v = direction == Direction::Up ? v + step : v - step;
    v = std::clamp(v, minimum, maximum);
    C(edit).text = MsecToText(v);
    Set(edit);
    view_.FocusControl(edit, true);
}

}  // namespace quorlin
