// A low-level keyboard hook for the time a key-capturing edit has the focus.
//
// The system hands a combination that another program holds as its hotkey to that program
// before any window sees the keys, so such a combination could never be typed into a capture
// edit. The hook sees the keys first: it takes the key that completes a combination (a letter,
// digit or F1 to F12 pressed while Ctrl, Shift or Alt is held) and its release away from the
// system, so that no hotkey fires, and passes every other key on, the modifiers included (Tab,
// Shift+Tab, Ctrl+Tab and the dialog's keys keep working).
//
// Every key event the hook sees while the edit has the focus is reported, in keyboard order, by
// a message posted to a window, with the modifier state the hook keeps from the events itself.
// The edit's own key messages would arrive after these reports (posted messages come before
// queued input), so while the hook is in place the reports replace them.
#pragma once

#include <bitset>

#include "gui/Controls.h"

namespace quorlin {

class KeyCaptureHook {
public:
    KeyCaptureHook() = default;
    ~KeyCaptureHook() { Remove(); }
    KeyCaptureHook(const KeyCaptureHook&) = delete;
    KeyCaptureHook& operator=(const KeyCaptureHook&) = delete;

    // Installs the hook for `edit`, in place of an earlier edit of this hook; the key events
    // are posted to `notify` as `message` (read them with Decode). False when the system
    // refuses the hook: the edit then gets its keys as before.
    bool Install(HWND edit, HWND notify, UINT message);
    void Remove();
    bool Active() const { return hook_ != nullptr; }
    bool Serves(HWND edit) const { return hook_ != nullptr && edit == edit_; }
    // Whether the reports stand for the edit's own key messages: not once Tab has gone down.
    bool Reports(HWND edit) const { return Serves(edit) && !leaving_; }

    // The edit and the key event of a posted report.
    static bool Decode(WPARAM wParam, LPARAM lParam, HWND& edit, CapturedKey& key);

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam);
    // Whether the event is taken from the system.
    bool Handle(const KBDLLHOOKSTRUCT& event);

    HHOOK hook_ = nullptr;
    HWND edit_ = nullptr;
    HWND notify_ = nullptr;
    UINT message_ = 0;
    std::bitset<256> held_;        // keys down, as the events seen so far tell
    std::bitset<256> swallowed_;   // keys whose press was taken: their release is taken too
    bool leaving_ = false;         // Tab went down: the focus is on its way out of the edit
};

}  // namespace quorlin
