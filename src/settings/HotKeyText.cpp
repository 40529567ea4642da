/*
 * Converts hotkeys between the stored text, the text shown to the user, the menu shortcut value
 * and the system's modifier bits. The stored text is the hub: three flag characters in the order
 * Alt, Ctrl, Shift, each '1' when set, followed by the key's name. A captured key press becomes a
 * display text, which is checked for completeness and can be turned into the stored form; the
 * numeric values are derived from that form. The functions keep no state, and texts are taken as
 * code page 932 bytes.
 */
#include "settings/HotKeyText.h"

#include "port/OsPort.h"
#include "text/Cp932Bytes.h"

namespace quorlin {

namespace {

constexpr const char* kCtrlName = "Ctrl + ";
constexpr const char* kShiftName = "Shift + ";
constexpr const char* kAltName = "Alt + ";

struct Flags {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool Any() const { return alt || ctrl || shift; }
};

// The three flag characters of a hotkey text; a position beyond the end is not set.
Flags FlagsOf(const std::string& text) {
    Flags f;
    f.alt = text.size() > 0 && text[0] == '1';
    f.ctrl = text.size() > 1 && text[1] == '1';
    f.shift = text.size() > 2 && text[2] == '1';
    return f;
}

// The order Ctrl, Shift, Alt is that of the display and differs from the flag order of the stored
// text. Every name ends in " + ", so with no key after it the text ends in a plus sign.
std::string ModifierNames(const Flags& f) {
    std::string out;
    if (f.ctrl) out += kCtrlName;
    if (f.shift) out += kShiftName;
    if (f.alt) out += kAltName;
    return out;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// blank.
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsControlOrBlank(text[begin])) ++begin;
    while (end > begin && IsControlOrBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Removes every occurrence of `word` that starts on a character boundary; reports whether there
// was one. A word never matches across the second byte of a double-byte character.
bool RemoveWord(std::string& text, const std::string& word) {
    std::string out;
    out.reserve(text.size());
    bool found = false;
    // `word` must not be empty, or the position would never move on. Matching is case-sensitive.
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, word.size(), word) == 0) {
            found = true;
            i += word.size();
            continue;
        }
        const std::size_t len = Cp932CharLen(text, i);
        out.append(text, i, len);
        i += len;
    }
    text.swap(out);
    return found;
}

bool RemoveByte(std::string& text, char c) { return RemoveWord(text, std::string(1, c)); }

}  // namespace

// F1 to F12 are matched as whole names; otherwise the first byte decides, with a to z raised to
// capitals. So "F" and "f" give 0x46, "F5" gives vk::F1 + 4, and an empty name gives 0.
int KeyNameToKeyCode(const std::string& name) {
    static const char* const kFunctionKeys[] = {"F1", "F2", "F3", "F4", "F5",  "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int n = 0; n < 12; ++n) {
        if (name == kFunctionKeys[n]) return vk::F1 + n;
    }
    if (name.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    return c;
}

std::string HotKeyTextKeyName(const std::string& text) {
    return text.size() > 3 ? text.substr(3) : std::string();
}

// "011F" gives 0x46 + 0x2000 + 0x4000 = 0x6046. The key code is at most 0xFF and the flags occupy
// separate high bits, so the sum fits 16 bits. A text without a key name gives 0.
std::uint16_t HotKeyTextToShortCut(const std::string& text) {
    if (text.size() <= 3) return 0;
    const Flags f = FlagsOf(text);
    std::uint32_t value = static_cast<std::uint32_t>(KeyNameToKeyCode(HotKeyTextKeyName(text)));
    if (f.shift) value += SC_SHIFT;
    if (f.ctrl) value += SC_CTRL;
    if (f.alt) value += SC_ALT;
    return static_cast<std::uint16_t>(value);
}

std::uint32_t HotKeyTextToModifiers(const std::string& text) {
    const Flags f = FlagsOf(text);
    std::uint32_t mods = 0;
    if (f.alt) mods |= MOD_ALT_BIT;
    if (f.ctrl) mods |= MOD_CONTROL_BIT;
    if (f.shift) mods |= MOD_SHIFT_BIT;
    return mods;
}

// Returns an empty text when no modifier is held. A key other than a letter, a digit or F1 to F12
// adds nothing, so the result stays at, say, "Ctrl + ", which IsHotKeyDisplayComplete reports as
// unfinished.
std::string KeyToHotKeyDisplay(std::uint16_t key, ShiftState shift) {
    Flags f;
    if (shift.shift && !shift.alt) {
        // Shift with a key alone cannot be captured: it becomes Ctrl + Shift.
        f.ctrl = true;
        f.shift = true;
    } else {
        f.ctrl = shift.ctrl;
        f.shift = shift.shift;
        f.alt = shift.alt;
    }
    if (!f.Any()) return std::string();
    std::string out = ModifierNames(f);
    if ((key >= 0x41 && key <= 0x5A) || (key >= 0x30 && key <= 0x39))
        out += static_cast<char>(key);
    else if (key >= vk::F1 && key <= vk::F12)
        out += "F" + std::to_string(key - vk::F1 + 1);
    return out;
}

// An unfinished text ends in the plus sign of its last modifier. `ifEmpty` lets the caller decide
// whether no hotkey is acceptable.
bool IsHotKeyDisplayComplete(const std::string& text, bool ifEmpty) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return ifEmpty;
    return trimmed.back() != '+';
}

// A key without modifiers, such as "000F", is shown as empty, just like a text with no key name.
std::string HotKeyTextToDisplay(const std::string& text) {
    if (text.size() <= 3) return std::string();
    const Flags f = FlagsOf(text);
    if (!f.Any()) return std::string();
    return ModifierNames(f) + text.substr(3);
}

// "Ctrl + Shift + F" shrinks to "CtrlShiftF"; taking out the modifier words leaves "F" and sets
// their flags, which gives "011F". A text with modifiers only gives just the three flags, which
// the other functions treat as having no key.
std::string DisplayToHotKeyText(const std::string& text) {
    if (Trim(text).empty()) return std::string();
    std::string rest = text;
    RemoveByte(rest, ' ');
    RemoveByte(rest, '+');
    Flags f;
    f.ctrl = RemoveWord(rest, "Ctrl");
    f.alt = RemoveWord(rest, "Alt");
    f.shift = RemoveWord(rest, "Shift");
    std::string out;
    out += f.alt ? '1' : '0';
    out += f.ctrl ? '1' : '0';
    out += f.shift ? '1' : '0';
    return out + rest;
}

}  // namespace quorlin
