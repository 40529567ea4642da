#include "gui/KeyCaptureHook.h"

namespace quorlin {

namespace {

// The one hook in place: a low-level hook procedure gets no context of its own. The hook runs
// on the thread that installed it, the dialog's.
KeyCaptureHook* g_active = nullptr;

constexpr WPARAM kUpBit = 1u << 16, kShiftBit = 1u << 17, kCtrlBit = 1u << 18, kAltBit = 1u << 19;

// The keys a combination can end with (the key names of a hotkey text).
bool IsCombinationKey(DWORD vk) {
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || (vk >= VK_F1 && vk <= VK_F12);
}

// The code the edit's own key message carries: the modifiers without their side.
WORD MessageKeyOf(DWORD vk) {
    switch (vk) {
        case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU: case VK_RMENU: return VK_MENU;
        default: return static_cast<WORD>(vk);
    }
}

}  // namespace

bool KeyCaptureHook::Install(HWND edit, HWND notify, UINT message) {
    if (!edit || !notify) return false;
    edit_ = edit;
    notify_ = notify;
    message_ = message;
    leaving_ = false;
    if (hook_) return true;
    if (g_active && g_active != this) g_active->Remove();
    // Modifiers already held (the focus came with Shift+Tab) count from the start.
    held_.reset();
    swallowed_.reset();
    for (int vk : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
        if (::GetAsyncKeyState(vk) & 0x8000) held_.set(static_cast<std::size_t>(vk));
    hook_ = ::SetWindowsHookExW(WH_KEYBOARD_LL, &KeyCaptureHook::Proc, ::GetModuleHandleW(nullptr), 0);
    if (!hook_) {
        edit_ = nullptr;
        return false;
    }
    g_active = this;
    return true;
}

void KeyCaptureHook::Remove() {
    if (hook_) ::UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    edit_ = nullptr;
    leaving_ = false;
    if (g_active == this) g_active = nullptr;
}

bool KeyCaptureHook::Decode(WPARAM wParam, LPARAM lParam, HWND& edit, CapturedKey& key) {
    edit = reinterpret_cast<HWND>(lParam);
    key = CapturedKey{};
    key.kind = (wParam & kUpBit) ? CapturedKey::Kind::Up : CapturedKey::Kind::Down;
    key.key = static_cast<WORD>(wParam & 0xFFFF);
    key.shift = (wParam & kShiftBit) != 0;
    key.ctrl = (wParam & kCtrlBit) != 0;
    key.alt = (wParam & kAltBit) != 0;
    return edit != nullptr;
}

LRESULT CALLBACK KeyCaptureHook::Proc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && g_active && lParam) {
        // Nothing may leave a hook procedure: the keyboard of the whole desktop waits for it.
        bool taken = false;
        try {
            taken = g_active->Handle(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam));
        } catch (...) {
            taken = false;
        }
        if (taken) return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

bool KeyCaptureHook::Handle(const KBDLLHOOKSTRUCT& event) {
    const DWORD vk = event.vkCode & 0xFF;
    const bool up = (event.flags & LLKHF_UP) != 0;
    // The generic codes, as some senders give them, count as the left key.
    const DWORD side = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL
                     : vk == VK_MENU  ? VK_LMENU  : vk;
    held_.set(side, !up);
    const bool shift = held_[VK_LSHIFT] || held_[VK_RSHIFT];
    const bool ctrl = held_[VK_LCONTROL] || held_[VK_RCONTROL];
    const bool alt = held_[VK_LMENU] || held_[VK_RMENU] || (event.flags & LLKHF_ALTDOWN) != 0;

    // Only for the edit while it has the focus in the active window.
    if (!edit_ || ::GetFocus() != edit_ ||
        ::GetForegroundWindow() != ::GetAncestor(edit_, GA_ROOT)) {
        swallowed_.reset(vk);
        return false;
    }
    // Tab moves the focus once the dialog handles it, after every report posted meanwhile: the
    // keys seen from then on (Tab's and Shift's releases) would clear the edit as if typed into
    // it. They are not reported, and the edit's own messages still queued before the Tab stand
    // for the reports until the focus comes to an edit again.
    if (leaving_) return false;
    if (vk == VK_TAB && !up) {
        leaving_ = true;
        return false;
    }
    WPARAM report = MessageKeyOf(vk);
    if (up) report |= kUpBit;
    if (shift) report |= kShiftBit;
    if (ctrl) report |= kCtrlBit;
    if (alt) report |= kAltBit;
    ::PostMessageW(notify_, message_, report, reinterpret_cast<LPARAM>(edit_));

    if (up) {
        const bool taken = swallowed_[vk];
        swallowed_.reset(vk);
        return taken;
    }
    if ((shift || ctrl || alt) && IsCombinationKey(vk)) {
        swallowed_.set(vk);
        return true;
    }
    return false;
}

}  // namespace quorlin
