// The hotkey text codec: stored hotkey texts ("011F" = Ctrl + Shift + F), display texts
// ("Ctrl + Shift + F"), menu shortcut values and system hotkey modifiers.
#pragma once

#include <cstdint>
#include <string>

namespace quorlin {

constexpr std::uint32_t MOD_ALT_BIT = 1;
constexpr std::uint32_t MOD_CONTROL_BIT = 2;
constexpr std::uint32_t MOD_SHIFT_BIT = 4;

// Menu shortcut value flags (low byte: virtual-key code).
constexpr std::uint16_t SC_SHIFT = 0x2000;
constexpr std::uint16_t SC_CTRL = 0x4000;
constexpr std::uint16_t SC_ALT = 0x8000;

// Modifier state of a key event (as the GUI reports it).
struct ShiftState {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

int KeyNameToKeyCode(const std::string& name);
std::uint16_t HotKeyTextToShortCut(const std::string& text);
std::uint32_t HotKeyTextToModifiers(const std::string& text);
// The key name part of a hotkey text: the text from the fourth character on.
std::string HotKeyTextKeyName(const std::string& text);
std::string KeyToHotKeyDisplay(std::uint16_t key, ShiftState shift);
bool IsHotKeyDisplayComplete(const std::string& text, bool ifEmpty);
std::string HotKeyTextToDisplay(const std::string& text);
std::string DisplayToHotKeyText(const std::string& text);

}  // namespace quorlin
