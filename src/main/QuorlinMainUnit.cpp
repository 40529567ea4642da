/*
 * Runs the main window: start-up and shutdown, layout, popup menu, dictionary groups, settings
 * dialog and clipboard viewer chain. Events arrive as method calls, which change the control
 * models or FIniData and then have the view refresh the parts concerned. FormCreate creates
 * FIniData, so it has to run before the methods that read settings. A group's row is its index in
 * FGroupNumbers, in the combo box and in the group submenu alike, which is why BuildGroupList
 * refills the three together. Words reach a search through SetWordText and btnSendClick, or
 * through SearchClipboardText when the clipboard changes.
 */
#include "main/QuorlinMainUnit.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "common/CommaText.h"
#include "common/HelpPage.h"
#include "common/IntText.h"
#include "common/PathText.h"
#include "common/CommandLine.h"
#include "common/WindowToolkit.h"
#include "common/Dpi.h"
#include "QuorlinVersion.h"
#include "main/QuorlinProgram.h"
#include "main/QuorlinWebSearch.h"
#include "settings/HotKeyText.h"

namespace quorlin {

namespace {

// The clipboard viewer chain's notifications are passed on with a bounded wait: a viewer after
// this one that stops answering must not hold this window (and every viewer before it).
constexpr std::uint32_t kChainTimeoutMs = 1000;

MenuItemModel Item(int id, const char* name, const char* caption, std::uint16_t shortcut = 0) {
    MenuItemModel m;
    m.id = id;
    m.name = name;
    m.caption = caption;
    m.shortcut = shortcut;
    return m;
}

// A separator needs an id of its own only when it is looked up later, as BuildGroupList does to
// hide SepUnderDicGrp; the others pass 0.
MenuItemModel Separator(int id, const char* name) {
    MenuItemModel m;
    m.id = id;
    m.name = name;
    m.separator = true;
    return m;
}

// Searches depth first, an item before its submenu, and returns the first match. With a name
// given, the id is ignored. The pointer leads into the vectors, so it must not be kept across a
// change of the menu.
MenuItemModel* FindIn(std::vector<MenuItemModel>& items, int id, const std::string* name) {
    for (MenuItemModel& m : items) {
        if (name ? m.name == *name : m.id == id) return &m;
        if (MenuItemModel* found = FindIn(m.items, id, name)) return found;
    }
    return nullptr;
}

// The web search items: the built-in ones numbered from MainMenuId::Google, the added ones by
// their key.
std::vector<MenuItemModel> WebSearchItems(const std::vector<WebService>& services) {
    std::vector<MenuItemModel> items;
    // The built-in services have to come first in the list, because the position alone tells them
    // from the added ones.
    const std::size_t builtIn = WebServices().size();
    for (std::size_t i = 0; i < services.size(); ++i) {
        const WebService& s = services[i];
        const int key = s.shortcut - kVkF1 + 1;  // 7 for F7
        // An added service's id depends on its key and not on its position, so it stays the same
        // when other services are added or removed. The key kFirstAddedWebKey itself gets
        // WebSearchExtraFirst.
        const int id = i < builtIn
                           ? IdOf(MainMenuId::Google) + static_cast<int>(i)
                           : IdOf(MainMenuId::WebSearchExtraFirst) + key - kFirstAddedWebKey;
        items.push_back(Item(id, s.name.c_str(), s.caption.c_str(), s.shortcut));
    }
    return items;
}

}  // namespace

// No settings exist yet: fonts, places and web services are the built-in ones until FormCreate has
// loaded FIniData.
TQuorlinMain::TQuorlinMain(OsPort& port, MainView& view)
    : FPort(port), FView(view), FWebServices(WebServices()) {
    caption = kApplicationTitle;
    const FontSpec formFont{kFormFontName, kFormFontPoints};
    cmbWord.font = btnSend.font = cmbGroupName.font = formFont;
    cmbWord.bounds = kWordBoxDesign;
    btnSend.bounds = kSendButtonDesign;
    cmbGroupName.bounds = kGroupComboDesign;
    BuildMenu();
}

TQuorlinMain::~TQuorlinMain() = default;

// Fills the menu with its fixed items. The group submenu stays empty until BuildGroupList runs,
// and the check marks set here last until FormCreate applies the settings.
void TQuorlinMain::BuildMenu() {
    pmnPopupMenu.clear();
    MenuItemModel onTop = Item(IdOf(MainMenuId::AlwaysOnTop), "mniAlwaysOnTop", "常に手前に表示");
    onTop.checked = true;
    pmnPopupMenu.push_back(onTop);
    MenuItemModel watch = Item(IdOf(MainMenuId::DetectClipboardChange), "mniDetectClipboardChange",
                               "クリップボード変更時に検索");
    watch.checked = true;
    pmnPopupMenu.push_back(watch);
    pmnPopupMenu.push_back(Separator(0, "N3"));
    pmnPopupMenu.push_back(Item(IdOf(MainMenuId::DicGrpRoot), "mniDicGrpRoot", "辞書グループ"));
    MenuItemModel ippatsu = Item(IdOf(MainMenuId::IppatsuRoot), "mnuIppatsuRoot", "一発検索");
    ippatsu.visible = false;  // reached only through the items' shortcuts
    ippatsu.items = WebSearchItems(FWebServices);
    pmnPopupMenu.push_back(ippatsu);
    pmnPopupMenu.push_back(Separator(IdOf(MainMenuId::SepUnderDicGrp), "mniSepUnderDicGrp"));
    pmnPopupMenu.push_back(Item(IdOf(MainMenuId::Settings), "mnuSettings", "設定..."));
    pmnPopupMenu.push_back(Item(IdOf(MainMenuId::SendResults), "mniSendResults", "送信結果..."));
    pmnPopupMenu.push_back(Item(IdOf(MainMenuId::Help), "mniHelp", "ヘルプ"));
    pmnPopupMenu.push_back(Item(IdOf(MainMenuId::About), "About1", "バージョン情報..."));
    pmnPopupMenu.push_back(Separator(0, "N6"));
    pmnPopupMenu.push_back(Item(IdOf(MainMenuId::Exit), "Exit1", "終了"));
}

MenuItemModel* TQuorlinMain::FindMenuItem(int id) { return FindIn(pmnPopupMenu, id, nullptr); }

MenuItemModel* TQuorlinMain::FindMenuItem(const std::string& name) {
    return FindIn(pmnPopupMenu, 0, &name);
}

bool TQuorlinMain::IsMenuChecked(MainMenuId id) {
    const MenuItemModel* m = FindMenuItem(id);
    // An item that is not in the menu counts as unchecked.
    return m && m->checked;
}

// Changes only the mark and its display; storing the setting and acting on it is left to the
// caller.
void TQuorlinMain::SetMenuChecked(MainMenuId id, bool checked) {
    if (MenuItemModel* m = FindMenuItem(id)) m->checked = checked;
    FView.Refresh(MainPart::Menu);
}

int TQuorlinMain::Scale(int designPixels) const {
    return ScaleForDpi(designPixels, FView.Dpi());
}

std::string TQuorlinMain::HelpFileName() const {
    // The help page lies beside the program under the same base name: dir\\app.exe gives
    // dir\\app.html.
    return ChangeFileExt(FPort.GetModuleFileName(), ".html");
}

// ---------------------------------------------------------------------------------------
// Form events

void TQuorlinMain::FormCreate() {
    FClipboardTriggered = false;
    FNextClipViewer = 0;
    FActivated = false;
    FGroupNumbers.clear();

    FIniData = std::make_unique<TQuorlinIniData>(FPort);
    FIniData->LoadFromIni();
    // Copied because the settings dialog can replace FIniData's value while ClicksCaption goes on
    // using this one.
    FCompati95AtStart = FIniData->Compati95;
    LoadWebServices();

    // Comes before LayoutControls, which measures the control height from cmbWord's font.
    ApplyFonts();
    BuildGroupList();

    SetMenuChecked(MainMenuId::AlwaysOnTop, FIniData->StayOnTop);
    SetStayOnTop(FIniData->StayOnTop);

    FView.SetWindowBounds(FIniData->X, FIniData->Y, FIniData->Width);
    LayoutControls();  // the new width resizes the window

    SetMenuChecked(MainMenuId::DetectClipboardChange, FIniData->DetectClipboardChange);

    // During this call Windows sends WM_DRAWCLIPBOARD to the new viewer. FNextClipViewer is still
    // 0 then, so nothing is passed on, and the watch's check mark has to hold the loaded setting
    // already.
    FNextClipViewer = FPort.SetClipboardViewer(FView.Handle());
    RegisterHotKeys();

    cmbWord.items = UnpackCommaText(FIniData->History);  // both UTF-8
    // btnSendClick removes just one entry when the history is full, so a longer stored list is cut
    // to the limit here.
    if (cmbWord.items.size() > kMaxHistory) cmbWord.items.resize(kMaxHistory);
    FView.Refresh(MainPart::WordBox);
}

// Takes the font from the settings. A LayoutControls call has to follow, since the font decides
// the controls' height.
void TQuorlinMain::ApplyFonts() {
    const FontSpec font{FIniData->FontName, FIniData->FontSize};
    cmbWord.font = btnSend.font = cmbGroupName.font = font;
    FView.Refresh(MainPart::WordBox);
    FView.Refresh(MainPart::SendButton);
    FView.Refresh(MainPart::GroupCombo);
}

void TQuorlinMain::FormActivate() {
    if (!FView.IsVisible()) return;
    if (!FActivated) {
        // Set before the work below: a dialog or a search can activate the window again, and the
        // start-up steps must run once only.
        FActivated = true;
        // Without dictionaries there is nothing to send to, so the settings open and the command
        // line is not read.
        if (FIniData->Dictionaries.Count() == 0) {
            mnuSettingsClick();
        } else {
            std::string group, word;
            ParseCommandLine(FPort, group, word);
            // The group is selected before the word is sent, so that the search goes to that
            // group. A name that matches no group selects row 0.
            if (!group.empty()) SelectGroup(GroupRowByName(FPort.Utf8ToCp932(group)));
            if (!word.empty()) {
                SetWordText(word, false);
                FClipboardTriggered = false;
                btnSendClick();
            }
        }
    }
    FView.FocusWordBox();
}

// Stores the window's place and width and saves the settings. The height is not stored, as
// LayoutControls derives it from the font.
void TQuorlinMain::FormCloseQuery(bool& canClose) {
    Rect r = FView.WindowRect();
    // A minimised window's rectangle is its icon's: store the place and width it restores to.
    Rect normal;
    if (FView.IsMinimized() && FPort.GetNormalRect(FView.Handle(), normal)) r = normal;
    FIniData->X = r.left;
    FIniData->Y = r.top;
    FIniData->Width = r.width();
    try {
        FIniData->SaveToIni();
    } catch (...) {
        // The window closes whatever happened to the file.
    }
    canClose = true;
}

void TQuorlinMain::FormDestroy() {
    FPort.ChangeClipboardChain(FView.Handle(), FNextClipViewer);
    // Needs FIniData still alive, with the application list the hotkeys were registered from.
    UnregisterHotKeys();
    if (MenuItemModel* root = FindMenuItem(MainMenuId::DicGrpRoot)) root->items.clear();
    FGroupNumbers.clear();
}

void TQuorlinMain::LayoutControls() {
    static thread_local bool inLayout = false;  // setting the height resizes the window again
    // A resize that comes before FormCreate has no settings to lay out by.
    if (inLayout || !FIniData) return;
    inLayout = true;
    const int m8 = Scale(8), m24 = Scale(24);
    const int h = FView.MeasureComboHeight(cmbWord.font);
    const int clientWidth = FView.ClientWidth();

    // 2 * h is the send button's width and m24 the three gaps of 8. At 96 dpi with h = 20 and a
    // client width of 225, the word box gets 225 - 40 - 24 = 161 and spans 8 to 169; the button
    // spans 177 to 217, which leaves 8 at the right.
    const int wordWidth = clientWidth - 2 * h - m24;
    cmbWord.bounds = {m8, m8, m8 + wordWidth, m8 + h};
    btnSend.bounds = {cmbWord.bounds.right + m8, cmbWord.bounds.top,
                      cmbWord.bounds.right + m8 + 2 * h, cmbWord.bounds.top + h};
    int clientHeight;
    // With h = 20 the client height is 20 + 2 * 8 = 36 without the group box; with it, the box
    // starts at 36 and the height becomes 64.
    if (FIniData->ShowGroupCombo) {
        const int top = cmbWord.bounds.bottom + m8;
        cmbGroupName.bounds = {m8, top, m8 + (btnSend.bounds.right - m8 + 1), top + h};
        clientHeight = cmbGroupName.bounds.bottom + m8;
    } else {
        clientHeight = cmbWord.bounds.bottom + m8;
    }
    FView.Refresh(MainPart::WordBox);
    FView.Refresh(MainPart::SendButton);
    FView.Refresh(MainPart::GroupCombo);
    FView.SetClientHeight(clientHeight);
    inLayout = false;
}

// Turns LayoutControls' width sum around for the narrowest word box and adds the window frame:
// with h = 20 at 96 dpi, 64 + 40 + 24 = 128 plus the frame. The two sums have to change together.
int TQuorlinMain::MinimumWidth() const {
    constexpr int kWordBoxMinimum = 64;
    const int h = FView.MeasureComboHeight(cmbWord.font);
    const int frame = FView.WindowRect().width() - FView.ClientWidth();
    return frame + Scale(kWordBoxMinimum) + 2 * h + Scale(24);
}

void TQuorlinMain::WMSizing(Rect& proposed) {
    const Rect current = FView.WindowRect();
    // The height follows from the layout, so dragging can change the width only.
    proposed.top = current.top;
    proposed.bottom = current.top + current.height();
    const int minimum = MinimumWidth();
    if (proposed.width() >= minimum) return;
    // The edge that moved stops; the other stays where it is.
    if (proposed.left != current.left && proposed.right == current.right)
        proposed.left = proposed.right - minimum;
    else
        proposed.right = proposed.left + minimum;
}

void TQuorlinMain::SetStayOnTop(bool value) {
    FIniData->StayOnTop = value;
    FPort.SetTopmost(FView.Handle(), value);
}

// ---------------------------------------------------------------------------------------
// Menu

bool TQuorlinMain::MenuCommand(int id) {
    // Ids from GroupFirst upwards are all taken as group rows, so every other command number has
    // to lie below it. A row past the end, from a menu since rebuilt, is reported as not handled.
    if (id >= IdOf(MainMenuId::GroupFirst)) {
        const int row = id - IdOf(MainMenuId::GroupFirst);
        if (row >= static_cast<int>(FGroupNumbers.size())) return false;
        GroupMenuItemClick(row);
        return true;
    }
    switch (id) {
    case IdOf(MainMenuId::AlwaysOnTop): mniAlwaysOnTopClick(); return true;
    case IdOf(MainMenuId::DetectClipboardChange): mniDetectClipboardChangeClick(); return true;
    case IdOf(MainMenuId::Settings): mnuSettingsClick(); return true;
    case IdOf(MainMenuId::SendResults): mniSendResultsClick(); return true;
    case IdOf(MainMenuId::Help): mniHelpClick(); return true;
    case IdOf(MainMenuId::About): About1Click(); return true;
    case IdOf(MainMenuId::Exit): Exit1Click(); return true;
    default: break;
    }
    // The upper bound lets in the id of the key kMaxWebSearchKeys, the counterpart of the
    // numbering in WebSearchItems. An id in these ranges counts as handled even when no service
    // has that key.
    if ((id >= IdOf(MainMenuId::Google) && id <= IdOf(MainMenuId::ThesaurusCom)) ||
        (id >= IdOf(MainMenuId::WebSearchExtraFirst) &&
         id < IdOf(MainMenuId::WebSearchExtraFirst) + kMaxWebSearchKeys - kFirstAddedWebKey + 1)) {
        if (const MenuItemModel* m = FindMenuItem(id)) mniIppatsuClick(m->name);
        return true;
    }
    return false;
}

void TQuorlinMain::mniAlwaysOnTopClick() {
    const bool checked = !IsMenuChecked(MainMenuId::AlwaysOnTop);
    SetMenuChecked(MainMenuId::AlwaysOnTop, checked);
    SetStayOnTop(checked);
}

void TQuorlinMain::mniDetectClipboardChangeClick() {
    // Switching the watch on does not search what the clipboard holds now; the next change does.
    const bool checked = !IsMenuChecked(MainMenuId::DetectClipboardChange);
    SetMenuChecked(MainMenuId::DetectClipboardChange, checked);
    FIniData->DetectClipboardChange = checked;
}

void TQuorlinMain::mniHelpClick() { OpenHelp(FPort, FView.Handle(), HelpFileName()); }

void TQuorlinMain::About1Click() {
    const std::string text =
        "複数辞書ソフトの一括検索ツール「クォーリン」\r\n"
        "Version " QUORLIN_VERSION_TEXT "\r\n"
        "\r\n"
        "Copyright (C) 2026 Quorlin developers\r\n"
        "\r\n"
        "遺伝子組み換え大豆は使用していません。";
    FPort.MessageBox(FView.Handle(), text, "クォーリンのバージョン情報",
                     mb::OK | mb::ICONINFORMATION);
}

void TQuorlinMain::Exit1Click() { FView.Close(); }

void TQuorlinMain::mnuSettingsClick() {
    // Runs before the dialog can change ActivateAppList, because the ids to release are counted
    // from that list.
    UnregisterHotKeys();
    // Whatever happens to the dialog, the main window gets its hotkeys, groups and look back;
    // the failure is passed on after that.
    std::exception_ptr failure;
    try {
        std::unique_ptr<SettingsDialogHost> dialog = FView.CreateSettingsDialog();
        if (dialog) {
            TQuorlinSettings& settings = dialog->Dialog();
            settings.SetLiveData(FIniData.get());
            settings.SetIniData(*FIniData);
            // A cancelled dialog leaves FIniData as it was, and the steps after the try block then
            // rebuild the window from the old settings.
            if (dialog->ShowModal()) {
                // The settings no page shows may have changed meanwhile (the clipboard watch
                // searches on, a forwarded command line selects a group): the main window's
                // values stay. The dialog saved these same values (SetLiveData).
                const std::int32_t x = FIniData->X, y = FIniData->Y, width = FIniData->Width;
                const std::string history = FIniData->History;
                const std::int32_t activeGroup = FIniData->ActiveGroup;
                FIniData->CopyFrom(settings.GetIniData());
                FIniData->X = x;
                FIniData->Y = y;
                FIniData->Width = width;
                FIniData->History = history;
                FIniData->ActiveGroup = activeGroup;
            }
        }
    } catch (...) {
        // Held until the main window is usable again, then thrown on to the caller.
        failure = std::current_exception();
    }

    RegisterHotKeys();
    // Refills FGroupNumbers from the new settings, which the test for a lost active group reads
    // next.
    BuildGroupList();
    // An active group that lost its last member in the dialog has no row: the box shows the
    // first row, so that row's group (group 0) becomes the active one instead of a group that
    // reaches no dictionary.
    if (std::find(FGroupNumbers.begin(), FGroupNumbers.end(),
                  std::to_string(FIniData->ActiveGroup)) == FGroupNumbers.end())
        SelectGroup(0);
    SetMenuChecked(MainMenuId::AlwaysOnTop, FIniData->StayOnTop);
    SetStayOnTop(IsMenuChecked(MainMenuId::AlwaysOnTop));
    SetMenuChecked(MainMenuId::DetectClipboardChange, FIniData->DetectClipboardChange);
    // The font is applied before LayoutControls, which then runs in any case, since showing or
    // hiding the group box changes the height too.
    if (cmbWord.font.name != FIniData->FontName || cmbWord.font.points != FIniData->FontSize)
        ApplyFonts();
    LayoutControls();

    if (failure) std::rethrow_exception(failure);
}

void TQuorlinMain::LoadWebServices() {
    FWebServices = WebServicesWith(FIniData->ReadWebSearchLines());
    // The item is there without a test, because the constructor's BuildMenu has added it.
    FindMenuItem(MainMenuId::IppatsuRoot)->items = WebSearchItems(FWebServices);
    FView.Refresh(MainPart::Menu);
}

void TQuorlinMain::mniIppatsuClick(const std::string& itemName) {
    const WebService* service = FindWebService(FWebServices, itemName);
    if (!service) return;
    // The word goes along both in code page 932 and in UTF-8, so that the address can be built in
    // either encoding.
    const std::string url =
        WebSearchUrl(*service, WebWord{FPort.Utf8ToCp932(cmbWord.text), cmbWord.text});
    if (url.empty()) return;
    FPort.ShellOpen(FView.Handle(), url, sw::HIDE);
}

// ---------------------------------------------------------------------------------------
// Group selection

void TQuorlinMain::BuildGroupList() {
    // Groups are chosen either in the combo box or in the submenu: one is shown and the other
    // hidden.
    const bool showCombo = FIniData->ShowGroupCombo;
    cmbGroupName.visible = showCombo;
    MenuItemModel* root = FindMenuItem(MainMenuId::DicGrpRoot);
    root->visible = !showCombo;
    FindMenuItem(MainMenuId::SepUnderDicGrp)->visible = !showCombo;

    cmbGroupName.items.clear();
    FGroupNumbers.clear();
    root->items.clear();

    // Group 0 is in the set from the start, so there is a row 0 even without dictionaries. Any
    // other group gets a row only if a dictionary belongs to it: with groups 2 and 5 in use, rows
    // 0, 1 and 2 stand for groups 0, 2 and 5.
    TGroupSet used = GroupBit(0);
    const TQuorlinDestInfoStrings& dests = FIniData->Dictionaries;
    for (int i = 0; i < dests.Count(); ++i) used |= dests.Items(i).Groups();

    // Stays 0 when the active group has no row; ActiveGroup itself is not changed here.
    int selected = 0;
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n) {
        if (!InGroupSet(used, n)) continue;
        const TQuorlinDicGroupItem& slot = FIniData->DicGroups.Items(n);
        const int row = static_cast<int>(FGroupNumbers.size());
        cmbGroupName.items.push_back(slot.Name());
        FGroupNumbers.push_back(std::to_string(n));
        MenuItemModel item;
        item.id = IdOf(MainMenuId::GroupFirst) + row;
        item.name = "mniGroup" + std::to_string(row);
        item.caption = slot.Name();
        item.radio = true;
        item.shortcut = slot.ShortCut();
        root->items.push_back(item);
        if (n == FIniData->ActiveGroup) selected = row;
    }
    cmbGroupName.itemIndex = selected;
    for (std::size_t r = 0; r < root->items.size(); ++r)
        root->items[r].checked = static_cast<int>(r) == selected;
    SetTitleFromSelection();
    FView.Refresh(MainPart::GroupCombo);
    FView.Refresh(MainPart::Menu);
}

void TQuorlinMain::SelectGroup(int row) {
    // Ignores a row outside the list, such as -1 for no selection.
    if (row < 0 || row >= static_cast<int>(FGroupNumbers.size())) return;
    cmbGroupName.itemIndex = row;
    MenuItemModel* root = FindMenuItem(MainMenuId::DicGrpRoot);
    for (std::size_t r = 0; r < root->items.size(); ++r)
        root->items[r].checked = static_cast<int>(r) == row;
    SetTitleFromSelection();
    // The setting holds the group's number, not its row: with groups 0, 2 and 5 listed, row 2
    // stores 5.
    FIniData->ActiveGroup = StrToIntDef(FGroupNumbers[static_cast<std::size_t>(row)], 0);
    FView.Refresh(MainPart::GroupCombo);
    FView.Refresh(MainPart::Menu);
}

// With the combo box hidden, the title is what shows the selected group, so its name is appended
// there.
void TQuorlinMain::SetTitleFromSelection() {
    if (FIniData->ShowGroupCombo) {
        caption = kApplicationTitle;
    } else {
        const int row = cmbGroupName.itemIndex;
        const std::string name =
            row >= 0 && row < static_cast<int>(cmbGroupName.items.size())
                ? cmbGroupName.items[static_cast<std::size_t>(row)]
                : std::string();
        caption = std::string(kApplicationTitle) + " - " + name;
    }
    FView.Refresh(MainPart::Caption);
}

void TQuorlinMain::GroupMenuItemClick(int row) { SelectGroup(row); }

void TQuorlinMain::cmbGroupNameClick(int itemIndex) { SelectGroup(itemIndex); }

// Compares without regard to ASCII case and takes the first match. An unknown name gives row 0, so
// callers test for an empty name first if it should leave the selection alone.
int TQuorlinMain::GroupRowByName(const std::string& name) const {
    const std::string wanted = FoldAsciiCase(name);
    for (std::size_t r = 0; r < cmbGroupName.items.size(); ++r)
        if (FoldAsciiCase(cmbGroupName.items[r]) == wanted) return static_cast<int>(r);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Clipboard watch and the forwarded command line

void TQuorlinMain::SetWordText(const std::string& text, bool repaint) {
    cmbWord.text = text;
    FView.Refresh(MainPart::WordBox);
    if (repaint) FView.RepaintWordBox();
}

void TQuorlinMain::WMDrawClipboard() {
    // Passed on before any test, because the viewers further down the chain depend on it even when
    // this window ignores the change.
    if (FNextClipViewer != 0)
        FPort.SendMessageTimeout(FNextClipViewer, msg::WM_DRAWCLIPBOARD, 0, 0, kChainTimeoutMs);
    if (!FView.IsVisible() || !IsMenuChecked(MainMenuId::DetectClipboardChange)) return;
    // The contents a search put back are the user's earlier copy, not a new one.
    if (FClipboardKeeper.IsOwnRestore()) return;
    // With the watch on, the word that btnSendClick puts on the clipboard comes back through here,
    // and that starts its search.
    SearchClipboardText();
}

// Off while the watch is on: btnSendClick then returns right after PutWord, and the search starts
// from the clipboard notification instead.
bool TQuorlinMain::RestoresClipboard() {
    return FIniData->RestoreClipboard && !IsMenuChecked(MainMenuId::DetectClipboardChange);
}

void TQuorlinMain::WMChangeCBChain(Wnd removed, Wnd next) {
    // When the next viewer leaves, the chain is joined to the one after it; any other removal is
    // passed on until it reaches the viewer concerned.
    if (removed == FNextClipViewer) {
        FNextClipViewer = next;
    } else if (FNextClipViewer != 0) {
        FPort.SendMessageTimeout(FNextClipViewer, msg::WM_CHANGECBCHAIN, removed,
                                 static_cast<std::intptr_t>(next), kChainTimeoutMs);
    }
}

}  // namespace quorlin
