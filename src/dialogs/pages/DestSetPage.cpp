// 送信先: the destination picker (the star dragged onto a window) and the destination list.
#include <cstdint>
#include <utility>

#include "text/Cp932Bytes.h"
#include "common/WindowToolkit.h"
#include "dialogs/QuorlinSettingsUnit.h"
#include "dialogs/pages/PageSupport.h"

namespace quorlin {

namespace {

using SC = SettingsControl;

// At most `maxBytes` bytes, ending on a character boundary: a double-byte character that the
// window's 256-byte buffer cut in two is dropped whole, so that its lone lead byte cannot join
// the comma or quote that follows it in the record.
std::string CutAtCharBoundary(const std::string& text, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t len = Cp932CharLen(text, i);
        if (len == 1 && i + 1 == text.size() && IsCp932LeadByte(static_cast<unsigned char>(text[i])))
            break;  // a lead byte whose second byte was cut off
        // The limit is tested against the end of the character, not its start. With maxBytes 255
        // and a double-byte character starting at byte 254, 254 + 2 exceeds 255, so the result is
        // 254 bytes long.
        if (i + len > maxBytes) break;
        i += len;
    }
    return text.substr(0, i);
}

}  // namespace

// Fills the working list FDestList, which the other pages read and edit; FIniCopy keeps the old
// records until StoreDestSetPage runs. It has to run before LoadDicPage, because SelectDictionary
// checks its index against the count of FDestList.
void TQuorlinSettings::LoadDestSetPage() {
    const TQuorlinDestInfoStrings& dests = FIniCopy->Dictionaries;
    FDestList->Assign(dests);
    FillDestRows();
    // With no destination yet the dialog opens on this page.
    C(SC::PageControl1).itemIndex =
        static_cast<int>(dests.Count() == 0 ? SettingsPage::DestSet : SettingsPage::General);
}

bool TQuorlinSettings::CheckDestSetPage() { return true; }

// Group membership and the exact-title flag are edited inside the records of FDestList, so this
// one assignment stores the work of three pages.
void TQuorlinSettings::StoreDestSetPage() {
    FIniCopy->Dictionaries.Assign(*FDestList);  // record by record: a record stays one record
}

void TQuorlinSettings::FillDestRows() {
    SettingsControlState& rows = C(SC::lstDest);
    rows.items.clear();
    for (int i = 0; i < FDestList->Count(); ++i) rows.items.push_back(FDestList->Items(i).Text);
    rows.itemIndex = -1;
}

// The rows are the source here: FDestList is emptied and refilled in row order, which brings
// record positions back in step after an add, a move or a delete. Groups and flags come from the
// row text as well.
void TQuorlinSettings::SyncDestList() {
    // Row by row from the bytes the model holds, so a record is never split or re-encoded.
    FDestList->Clear();
    for (const std::string& row : C(SC::lstDest).items) FDestList->Add(row);
}

// Builds the destination record for the window under screen point p. Title, class and offsets
// describe the top-level frame, while control class and handle describe the window actually hit.
// An empty result means no window was there, and windowRect is then left untouched; otherwise it
// receives the rectangle of the hit window, not of the frame.
std::string TQuorlinSettings::DropRecordAt(Point p, Rect* windowRect) {
    const Wnd target = FPort.WindowFromPoint(p);
    if (target == 0) return std::string();
    const Wnd frame = GetTopLevelWindow(FPort, target);
    Rect frameRect;
    FPort.GetWindowRect(frame, frameRect);
    if (windowRect) {
        *windowRect = Rect{};
        FPort.GetWindowRect(target, *windowRect);
    }
    TQuorlinDestInfo record;
    record.SetCaption(CutAtCharBoundary(GetWindowCaption(FPort, frame), kMaxWindowTextBytes));
    record.SetFrameClass(CutAtCharBoundary(GetWindowClassName(FPort, frame), kMaxWindowTextBytes));
    // Offsets count from the frame's top-left corner: x 500 over a frame whose left edge is 320
    // gives "180". Widening to 64 bits first keeps the subtraction from overflowing.
    record.SetOffsetX(std::to_string(static_cast<std::int64_t>(p.x) - frameRect.left));
    record.SetOffsetY(std::to_string(static_cast<std::int64_t>(p.y) - frameRect.top));
    record.SetControlClass(
        CutAtCharBoundary(GetWindowClassName(FPort, target), kMaxWindowTextBytes));
    record.SetHandle(std::to_string(static_cast<std::uint64_t>(target)));
    // Eight fields, two empty.
    record.SetField(TQuorlinDestInfo::Field::fExactCaption, std::string());
    return record.Text;
}

void TQuorlinSettings::pnlDragDropAreaMouseDown(MouseButton button, Point) {
    // A second press during a drag is ignored; otherwise FHandleBeforeDrag would be overwritten
    // with the record of a window merely passed over.
    if (button != MouseButton::Left || FDragging) return;
    FDragging = true;
    FHandleBeforeDrag = C(SC::edtHandle).text;
    C(SC::pnlDragDropArea).text.clear();
    Set(SC::pnlDragDropArea);
    FView.SetDragState(true);
}

void TQuorlinSettings::pnlDragDropAreaMouseUp(MouseButton button, Point at) {
    if (button != MouseButton::Left || !FDragging) return;
    FDragging = false;
    FView.SetDragState(false);
    FView.ShowDragOutline(Rect{});
    C(SC::pnlDragDropArea).text = kStar;
    Set(SC::pnlDragDropArea);
    // The target is looked up again at the release point, so the result does not depend on the
    // last mouse move. This only fills edtHandle; the list changes when btnAddHandleClick runs.
    const std::string record = DropRecordAt(FView.ClientToScreen(SC::pnlDragDropArea, at));
    C(SC::edtHandle).text = record.empty() ? FHandleBeforeDrag : record;
    Set(SC::edtHandle);
}

void TQuorlinSettings::MouseMove(SettingsControl c, Point at) {
    if (c != SC::pnlDragDropArea || !FDragging) return;
    Rect under;
    const std::string record = DropRecordAt(FView.ClientToScreen(c, at), &under);
    // Over no window the text from before the drag comes back, so the edit does not keep the
    // record of a window the pointer has left.
    C(SC::edtHandle).text = record.empty() ? FHandleBeforeDrag : record;
    Set(SC::edtHandle);
    FView.ShowDragOutline(record.empty() ? Rect{} : under);
}

void TQuorlinSettings::CancelDrag() {
    // Done before the drag test, so the arrow panels are dealt with even when no star is being
    // dragged.
    RaiseArrowPanels();
    if (!FDragging) return;
    FDragging = false;
    FView.SetDragState(false);
    FView.ShowDragOutline(Rect{});
    C(SC::pnlDragDropArea).text = kStar;
    Set(SC::pnlDragDropArea);
    C(SC::edtHandle).text = FHandleBeforeDrag;
    Set(SC::edtHandle);
}

void TQuorlinSettings::btnAddHandleClick() {
    const std::string& text = C(SC::edtHandle).text;
    if (text.empty()) return;
    const std::string handle = TQuorlinDestInfo(text).Handle();
    SettingsControlState& rows = C(SC::lstDest);
    // Only the handle field is compared. The same window picked twice at different offsets, or
    // after its title changed, counts as a duplicate and is not added.
    for (const std::string& row : rows.items)
        if (TQuorlinDestInfo(row).Handle() == handle) return;
    rows.items.push_back(text);
    SyncDestList();
    Set(SC::lstDest);
}

void TQuorlinSettings::btnUpClick() {
    SettingsControlState& rows = C(SC::lstDest);
    const int i = rows.itemIndex;
    // Stops for no selection (-1) and for the top row (0), which has nothing above it. With index
    // 2, rows 1 and 2 swap and the selection follows the moved row to 1.
    if (i < 1 || i >= static_cast<int>(rows.items.size())) return;
    std::swap(rows.items[static_cast<std::size_t>(i - 1)], rows.items[static_cast<std::size_t>(i)]);
    rows.itemIndex = i - 1;
    SyncDestList();
    Set(SC::lstDest);
}

void TQuorlinSettings::btnDownClick() {
    SettingsControlState& rows = C(SC::lstDest);
    const int i = rows.itemIndex;
    // The last row cannot move down: with three rows, index 2 gives 2 + 1 >= 3.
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
    // With the selection cleared, another click deletes nothing until a row is chosen again.
    rows.itemIndex = -1;
    SyncDestList();
    Set(SC::lstDest);
}

}  // namespace quorlin
