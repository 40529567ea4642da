// The settings dialog's logic: every handler of the tabbed dialog, on the port and a small view.
// The dialog edits a copy of the settings; OK checks every page, stores the controls into the
// copy and writes the copy to the settings file. The opener copies the result back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/SettingsModel.h"
#include "port/OsPort.h"
#include "settings/HotKeyText.h"
#include "settings/QuorlinIniDataUnit.h"

namespace quorlin {

// What the logic needs from the real dialog window. The Win32 layer implements it; tests use
// a fake. Message boxes go through the port, owned by Handle().
class SettingsView {
public:
    virtual ~SettingsView() = default;
    virtual Wnd Handle() const = 0;
    // Render the model's state of one control into the real control.
    virtual void Refresh(SettingsControl control) = 0;
    // The program's own input box: caption, prompt, an edit of at most 255 characters holding
    // `text` (all selected), OK and キャンセル. False on Cancel; `text` is then unchanged.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& text) = 0;
    // Face names of the installed font families, in any order.
    virtual std::vector<std::string> ScreenFontNames() = 0;
    // Dragging: capture the mouse to the star panel and show the star cursor (true), or release
    // the capture and show the default cursor (false).
    virtual void SetDragState(bool dragging) = 0;
    // Capture the mouse to a ▲ / ▼ panel while it is pressed (true), so that its release
    // reaches it wherever it happens, or release that capture (false).
    virtual void CapturePanel(SettingsControl panel, bool capture) = 0;
    // Outline a rectangle on the screen while dragging; an empty rectangle removes it.
    virtual void ShowDragOutline(const Rect& screenRect) = 0;
    // A point in a control's client coordinates on the screen.
    virtual Point ClientToScreen(SettingsControl control, Point clientPoint) = 0;
    // Give a control the keyboard focus; with caretAtEnd the caret goes to the end of its text
    // with nothing selected.
    virtual void FocusControl(SettingsControl control, bool caretAtEnd) = 0;
};

class TQuorlinSettings {
public:
    TQuorlinSettings(OsPort& port, SettingsView& view);  // FormCreate
    ~TQuorlinSettings();                                 // FormDestroy
    TQuorlinSettings(const TQuorlinSettings&) = delete;
    TQuorlinSettings& operator=(const TQuorlinSettings&) = delete;

    // --- The opener's interface ---------------------------------------------------------
    void SetIniData(const TQuorlinIniData& source);
    const TQuorlinIniData& GetIniData() const { return *FIniCopy; }
    // The opener's own settings, which keep changing while the dialog is open (the clipboard
    // watch adds to the history, a forwarded command line selects a group). OK saves the
    // settings no page shows (X, Y, Width, History, ActiveGroup) as they are there at that
    // moment, not as they were when the dialog opened. Null: the copy's values are saved.
    void SetLiveData(const TQuorlinIniData* live) { FLive = live; }

    // --- Model of the controls --------------------------------------------------------
    SettingsControlState& C(SettingsControl c) { return FControls[static_cast<std::size_t>(c)]; }
    const SettingsControlState& C(SettingsControl c) const {
        return FControls[static_cast<std::size_t>(c)];
    }
    SettingsPage ActivePage() const;

    // --- Events the view reports (with the control they concern) -----------------------
    // A button was clicked (OK and キャンセル are reported through FormCloseQuery instead).
    void Click(SettingsControl c);
    // A check box was clicked by the user; `checked` is its new state.
    void CheckClicked(SettingsControl c, bool checked);
    // The user changed the text of an edit or of the font size box.
    void TextChanged(SettingsControl c, const std::string& text);
    // The user selected an item of a list box or drop-down list (-1: none).
    void SelectionChanged(SettingsControl c, int index);
    // The user toggled the check of item `item` of a check list.
    void ItemCheckToggled(SettingsControl c, int item, bool checked);
    void DoubleClick(SettingsControl c);
    // Key events of the hotkey capture edits (system keys included).
    void KeyDown(SettingsControl c, std::uint16_t key, ShiftState shift);
    void KeyUp(SettingsControl c, std::uint16_t key, ShiftState shift);
    // A control lost the keyboard focus.
    void FocusLost(SettingsControl c);
    // Mouse events of panels, in the panel's client coordinates.
    void MouseDown(SettingsControl c, MouseButton button, Point at);
    void MouseUp(SettingsControl c, MouseButton button, Point at);
    void MouseMove(SettingsControl c, Point at);
    // The mouse capture was taken away (WM_CAPTURECHANGED) or the drag is cancelled (Esc, the
    // dialog closing): a drag going on ends without a record.
    void CancelDrag();
    bool Dragging() const { return FDragging; }
    // A ▲ / ▼ panel lost the mouse capture it took on its press (another window took it): it
    // looks released again.
    void PanelCaptureLost(SettingsControl c);
    // The user switched to page `index` (the model's PageControl1.itemIndex is already set).
    void PageControl1Change(int index);
    // Asked before the dialog closes; `ok` tells whether it closes with the modal result OK.
    // Returns whether it may close.
    bool FormCloseQuery(bool ok);

    // --- Handlers, by their own names -------------------------------------------------
    void btnHelpClick();
    void pnlDragDropAreaMouseDown(MouseButton button, Point at);
    void pnlDragDropAreaMouseUp(MouseButton button, Point at);
    void btnAddHandleClick();
    void btnUpClick();
    void btnDownClick();
    void btnDeleteClick();
    void cmbDicGroupClick();
    void cklDicGroupClickCheck(int item, bool checked);
    void btnChgDicGrpNameClick();
    void edtDicGrpShortcutChange();
    void edtHotKeyKeyDown(SettingsControl sender, std::uint16_t key, ShiftState shift);
    void edtHotKeyKeyUp(SettingsControl sender, std::uint16_t key, ShiftState shift);
    void btnAddActivateListClick();
    void btnDelActivateListClick();
    void btnExtractActivateListClick();
    void cmbDictionaryClick();
    void chkDicExactCaptionClick();
    void btnCompati95DescClick();

    // --- Helpers shared with the pages --------------------------------------------------
    static std::string MsecToText(std::int32_t msec);
    static std::int32_t TextToMsec(const std::string& text);
    static std::string MakeActivateListItem(const std::string& display,
                                            const std::string& caption);
    static std::pair<std::string, std::string> SplitActivateListItem(const std::string& item);

    // The help contexts of the pages, in page order.
    static int HelpContext(SettingsPage page);
    // The anchor of a page's section in the help page.
    static const char* HelpAnchor(SettingsPage page);
    // The file URL of a page's section in the help page beside the executable (`helpFile`, a
    // UTF-8 path; the URL is UTF-8 too, its characters beyond ASCII as they are).
    static std::string HelpUrl(const std::string& helpFile, SettingsPage page);
    // The record a drop at this screen point would make (empty when no window is there), and
    // the rectangle of the window under the point.
    std::string DropRecordAt(Point screenPoint, Rect* windowRect = nullptr);

private:
    // The whole dialog: the pages in turn (each step's order is given in the function).
    void LoadControls();
    void StoreControls();
    bool ValidateControls();  // the first page whose check fails warns and stops

    // The controls of the settings a page shows (QuorlinSettingFields.h), from FIniCopy and
    // back into it.
    void LoadShownSettings(SettingsPage page);
    void StoreShownSettings(SettingsPage page);

    // --- The pages, one file each under dialogs/pages -------------------------------------
    // Load fills a page's controls from FIniCopy; Check warns of the page's first fault and
    // returns false; Store writes the page's controls into FIniCopy.
    void LoadGeneralPage();
    bool CheckGeneralPage();
    void StoreGeneralPage();
    void LoadDestSetPage();
    bool CheckDestSetPage();
    void StoreDestSetPage();
    void LoadGroupPage();
    bool CheckGroupPage();
    void StoreGroupPage();
    void LoadDicPage();
    bool CheckDicPage();
    void StoreDicPage();
    void LoadHotkeyPage();
    bool CheckHotkeyPage();
    void StoreHotkeyPage();
    void LoadIntervalPage();
    bool CheckIntervalPage();
    void StoreIntervalPage();
    void LoadOptionsPage();
    bool CheckOptionsPage();
    void StoreOptionsPage();

    // 送信先
    void SyncDestList();
    void FillDestRows();
    // グループ, 辞書別
    void RefreshGroupChecks();
    void RefreshDictionaryPage();
    void SelectDictionary(int index);
    // ホットキー
    // Every change of a capture edit's text goes through here: it also shows or hides the
    // edit's taken text.
    void SetCaptureText(SettingsControl edit, const std::string& text);
    // Whether another program holds the combination of a display text: a trial registration
    // on the dialog's window, released at once. Quorlin's own hotkeys are off while the dialog
    // is open, so a refusal means someone else has it. False for an incomplete or empty text.
    bool IsHotKeyTaken(const std::string& display);
    void RefreshTaken(SettingsControl edit);
    void RefreshTakenOfPage(SettingsPage page);
    // 送信間隔: the ▲ / ▼ panels.
    void ArrowPanelDown(SettingsControl panel);
    void ArrowPanelUp(SettingsControl panel);
    void RaiseArrowPanels();
    enum class Direction { Up, Down };
    void StepSeconds(SettingsControl edit, std::int32_t maximum, Direction direction,
                     std::int32_t step, std::int32_t minimum);

    void Set(SettingsControl c);  // asks the view to render a control
    void RefreshAll();
    bool Warn(const std::string& text);  // shows a warning; returns false
    // A check on OK refused `control`: the warning, then its page shown and the control focused.
    // Returns false.
    bool Refuse(SettingsControl control, SettingsPage page, const std::string& text);

    OsPort& FPort;
    SettingsView& FView;
    SettingsControls FControls{};
    std::unique_ptr<TQuorlinIniData> FIniCopy;
    std::unique_ptr<TQuorlinDestInfoStrings> FDestList;
    std::unique_ptr<TQuorlinDicGroups> FDicGroups;
    bool FDragging = false;
    std::string FHandleBeforeDrag;  // edtHandle's text when the drag began
    // The seconds edits' texts as loaded: an edit still showing its text was not edited, and
    // OK keeps the value it was loaded with (a hand-edited 150 or 0 the edit cannot show).
    std::string FLoadedStartDelay, FLoadedSendInterval;
    const TQuorlinIniData* FLive = nullptr;
    // Per capture edit: its last text that was empty or a whole combination, put back when the
    // focus leaves while only modifiers are shown.
    std::array<std::string, kSettingsControlCount> FSettledText{};
    // The 辞書別 page's selected record: its index and text when it was selected.
    int FDicIndex = -1;
    std::string FDicText;
};

// The opener's handle on one dialog: the Win32 layer makes the real window, tests a fake.
class SettingsDialogHost {
public:
    virtual ~SettingsDialogHost() = default;
    virtual TQuorlinSettings& Dialog() = 0;
    // Shows the dialog modally; true when it ended with the modal result OK.
    virtual bool ShowModal() = 0;
};

}  // namespace quorlin
