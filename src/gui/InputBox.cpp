/*
 * Asks the user for one line of text in a modal window built for a single call. Run creates the
 * window, places it, fills in the controls and then waits in RunModal, while HandleMessage ends
 * that wait with IDOK or IDCANCEL. The typed text travels through result_ and reaches the caller's
 * string only on IDOK.
 */
#include "gui/InputBox.h"

#include "gui/Controls.h"
#include "gui/DialogFrame.h"

namespace quorlin {

namespace {

using K = ControlKind;

constexpr wchar_t kInputBoxClass[] = L"QuorlinInputBox";

enum class InputControl { lblPrompt = 100, edtValue, btnOK, btnCancel };  // clear of IDOK, IDCANCEL

const ControlRow kInputControls[] = {
    {RowId(InputControl::lblPrompt), K::Label, 8, 10, 284, 16},
    {RowId(InputControl::edtValue), K::Edit, 8, 30, 284, 21, nullptr, 0, 0, 0, 255},
    {RowId(InputControl::btnOK), K::DefaultButton, 134, 62, 75, 23, "OK"},
    {RowId(InputControl::btnCancel), K::Button, 217, 62, 75, 23, "キャンセル"},
};
// A margin of 8 closes the form: 8 + 284 + 8 = 300 across, and the buttons' 62 + 23 + 8 = 93 down.
constexpr int kInputWidth = 300, kInputHeight = 93;

class InputBox : public Window {
public:
    bool Run(HWND owner, const std::string& caption, const std::string& prompt,
             std::string& text) {
        if (!RegisterWindowClass(kInputBoxClass, nullptr, nullptr,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
            return false;
        int dpi = 96;
        const RECT place = CentredOnOwnerMonitor(owner, kInputWidth, kInputHeight, kDialogStyle,
                                                 kDialogExStyle, dpi);
        if (!CreateHandle(kDialogExStyle, kInputBoxClass, caption, kDialogStyle, place.left,
                          place.top, place.right - place.left, place.bottom - place.top, owner,
                          nullptr))
            return false;
        if (owner) {
            // Centred over the owner rather than the monitor, like a message box.
            RECT o{}, me{};
            ::GetWindowRect(owner, &o);
            ::GetWindowRect(Hwnd(), &me);
            const int w = me.right - me.left, h = me.bottom - me.top;
            ::SetWindowPos(Hwnd(), nullptr, o.left + ((o.right - o.left) - w) / 2,
                           o.top + ((o.bottom - o.top) - h) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        controls_.Create(kInputControls, sizeof(kInputControls) / sizeof(kInputControls[0]),
                         dpi_, fonts_.Get(FormFont(), dpi_));
        defaultButtonId_ = controls_.DefaultButtonId();
        HWND label = controls_.Get(InputControl::lblPrompt);
        SetControlText(label, prompt);
        edit_ = controls_.Get(InputControl::edtValue);
        SetControlText(edit_, text);
        const bool ok = RunModal(owner) == IDOK;
        if (ok) text = result_;
        return ok;
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_COMMAND: {
                const int id = LOWORD(wParam);
                // IDOK and IDCANCEL are the ids Windows dialog handling sends for Enter and Esc,
                // so they count beside the buttons' own. Notifications from the edit carry its own
                // id and match neither branch.
                if (id == RowId(InputControl::btnOK) || id == IDOK) {
                    // Read before EndModal, since Run takes result_ as soon as RunModal returns.
                    result_ = GetControlText(edit_);
                    EndModal(IDOK);
                } else if (id == RowId(InputControl::btnCancel) || id == IDCANCEL) {
                    EndModal(IDCANCEL);
                }
                return 0;
            }
            case WM_CLOSE:
                // Closing counts as cancelling. The default handling would destroy the window
                // here, while RunModal is still waiting for a result.
                EndModal(IDCANCEL);
                return 0;
            case WM_ACTIVATE:
                // Activation can come before Run has stored the edit, hence the null test. Each
                // later one selects the whole text again, so typing replaces it.
                if (LOWORD(wParam) != WA_INACTIVE && edit_) {
                    ::SetFocus(edit_);
                    ::SendMessageW(edit_, EM_SETSEL, 0, -1);
                }
                return 0;
            case WM_DPICHANGED: {
                // dpi_ changes first because both the font and the control places below are taken
                // at it; the suggested rectangle in lParam already fits the new dpi.
                dpi_ = LOWORD(wParam);
                if (const auto* r = reinterpret_cast<const RECT*>(lParam))
                    ::SetWindowPos(Hwnd(), nullptr, r->left, r->top, r->right - r->left,
                                   r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
                controls_.Rescale(dpi_, fonts_.Get(FormFont(), dpi_));
                return 0;
            }
            default:
                break;
        }
        return Window::HandleMessage(message, wParam, lParam);
    }

private:
    ControlSet controls_{*this};
    FontCache fonts_;
    HWND edit_ = nullptr;
    std::string result_;
};

}  // namespace

bool ShowInputBox(HWND owner, const std::string& caption, const std::string& prompt,
                  std::string& text) {
    InputBox box;
    return box.Run(owner, caption, prompt, text);
}

}  // namespace quorlin
