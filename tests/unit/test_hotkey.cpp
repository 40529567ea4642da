// The hotkey text codec.
#include <gtest/gtest.h>

#include <string>

#include "settings/HotKeyText.h"

namespace quorlin {
namespace {

// A hotkey exists as a stored text such as 011F10, as a display text such as "Ctrl + Shift + F10"
// and as a key code with modifiers, and these tests convert between the three. The stored text
// starts with three flags for Alt, Ctrl and Shift, and the rest is the key name. Each direction is
// checked against fixed tables first, then stored texts go to the display form and back, and a
// captured key press is followed to the stored text and its key code.
TEST(HotKey, KeyNameToKeyCode) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"", 0},      {"A", 0x41},   {"z", 0x5A},   {"0", 0x30},   {"9", 0x39},
        {"F1", 0x70}, {"F10", 0x79}, {"F12", 0x7B}, {"F13", 0x46}, {"f1", 0x46},
        {"F", 0x46},  {"Home", 0x48}, {"F0", 0x46},
    };
    // F1 to F12 with a capital F are function keys. Every other name falls back to its first
    // character in upper case, so F13 and f1 both give 0x46, the letter F, and Home gives the
    // letter H.
    for (const auto& c : cases) EXPECT_EQ(KeyNameToKeyCode(c.name), c.code) << c.name;
}

struct TextCase {
    const char* text;
    std::uint16_t shortCut;
    std::uint32_t modifiers;
    const char* keyName;
    const char* display;
};

// The combination adds 0x8000 for Alt, 0x4000 for Ctrl and 0x2000 for Shift to the key code:
// 101F12 gives 0x8000 + 0x2000 + 0x7B, which is 0xA07B. Without a key the result is 0, though the
// modifiers are still reported. Without a modifier there is a combination but no display text, as
// 000A shows.
TEST(HotKey, HotKeyTextConversions) {
    const TextCase cases[] = {
        {"", 0, 0, "", ""},
        {"011", 0, MOD_CONTROL_BIT | MOD_SHIFT_BIT, "", ""},
        {"1", 0, MOD_ALT_BIT, "", ""},
        {"000A", 0x41, 0, "A", ""},
        {"011F", 0x6046, MOD_CONTROL_BIT | MOD_SHIFT_BIT, "F", "Ctrl + Shift + F"},
        {"011K", 0x604B, MOD_CONTROL_BIT | MOD_SHIFT_BIT, "K", "Ctrl + Shift + K"},
        {"100F4", 0x8073, MOD_ALT_BIT, "F4", "Alt + F4"},
        {"101F12", 0xA07B, MOD_ALT_BIT | MOD_SHIFT_BIT, "F12", "Shift + Alt + F12"},
        {"111Z", 0xE05A, 7, "Z", "Ctrl + Shift + Alt + Z"},
        {"0105", 0x4035, MOD_CONTROL_BIT, "5", "Ctrl + 5"},
        {"011f", 0x6046, MOD_CONTROL_BIT | MOD_SHIFT_BIT, "f", "Ctrl + Shift + f"},
        {"010f1", 0x4046, MOD_CONTROL_BIT, "f1", "Ctrl + f1"},
        {"2x1A", 0x2041, MOD_SHIFT_BIT, "A", "Shift + A"},  // only "1" sets a flag
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HotKeyTextToShortCut(c.text), c.shortCut) << c.text;
        EXPECT_EQ(HotKeyTextToModifiers(c.text), c.modifiers) << c.text;
        EXPECT_EQ(HotKeyTextKeyName(c.text), c.keyName) << c.text;
        EXPECT_EQ(HotKeyTextToDisplay(c.text), c.display) << c.text;
    }
    // The key name is what follows the three flags, so it can be passed straight to
    // KeyNameToKeyCode.
    EXPECT_EQ(KeyNameToKeyCode(HotKeyTextKeyName("101F12")), 0x7B);
}

// Ctrl is added only when Shift is pressed alone; with Alt held too, Shift stays as it is. A key
// without a name leaves the text ending in " + ", which IsHotKeyDisplayComplete then reports as
// unfinished.
TEST(HotKey, KeyToHotKeyDisplay) {
    const struct {
        std::uint16_t key;
        ShiftState shift;  // shift, alt, ctrl
        const char* display;
    } cases[] = {
        {'A', {true, false, false}, "Ctrl + Shift + A"},  // Shift alone becomes Ctrl + Shift
        {'A', {true, false, true}, "Ctrl + Shift + A"},
        {'1', {true, true, false}, "Shift + Alt + 1"},
        {'1', {true, true, true}, "Ctrl + Shift + Alt + 1"},
        {0x24, {false, false, true}, "Ctrl + "},  // Home: no key name
        {'A', {false, false, false}, ""},
        {0x7B, {false, true, false}, "Alt + F12"},
        {0x70, {false, false, true}, "Ctrl + F1"},
        {0x7C, {false, false, true}, "Ctrl + "},  // F13
        {0x11, {false, false, true}, "Ctrl + "},  // the Ctrl key itself
        {0x60, {false, true, false}, "Alt + "},   // numeric keypad 0
        {'Z', {false, true, true}, "Ctrl + Alt + Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyToHotKeyDisplay(c.key, c.shift), c.display) << c.display;
}

// Trailing blanks are ignored, and a text that then ends in a plus sign still lacks its key. The
// second argument decides only whether an empty text is accepted.
TEST(HotKey, IsHotKeyDisplayComplete) {
    EXPECT_FALSE(IsHotKeyDisplayComplete("Ctrl + ", false));
    EXPECT_FALSE(IsHotKeyDisplayComplete("Ctrl + ", true));
    EXPECT_FALSE(IsHotKeyDisplayComplete("Ctrl +", true));
    EXPECT_TRUE(IsHotKeyDisplayComplete("Ctrl + A", false));
    EXPECT_TRUE(IsHotKeyDisplayComplete("Ctrl + A \t", false));
    EXPECT_TRUE(IsHotKeyDisplayComplete("", true));
    EXPECT_FALSE(IsHotKeyDisplayComplete("", false));
    EXPECT_FALSE(IsHotKeyDisplayComplete(" \r\n", false));
}

// The three words set the flags wherever they stand, and what remains without blanks and plus
// signs is the key. The flags keep their own order, Alt, Ctrl, Shift: "Shift + Alt + 1" gives 101
// and then the key 1, so 1011. A word in the wrong case is taken as part of the key.
TEST(HotKey, DisplayToHotKeyText) {
    const struct {
        const char* display;
        const char* text;
    } cases[] = {
        {"Ctrl + Shift + F10", "011F10"},
        {"Alt+F4", "100F4"},
        {"", ""},
        {"   ", ""},
        {"Shift + Alt + 1", "1011"},
        {"Ctrl + ", "010"},
        {"ctrl + A", "000ctrlA"},  // the words are case-sensitive
        {"Ctrl + Ctrl + B", "010B"},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayToHotKeyText(c.display), c.text) << c.display;
}

TEST(HotKey, DisplayRoundTripOfWrittenTexts) {
    const char* keys[] = {"A", "Z", "0", "9", "F1", "F9", "F10", "F12"};
    // The count starts at 1 because a text without modifiers displays as empty and could not be
    // read back.
    for (int flags = 1; flags < 8; ++flags) {
        for (const char* key : keys) {
            std::string text;
            text += (flags & 1) ? '1' : '0';
            text += (flags & 2) ? '1' : '0';
            text += (flags & 4) ? '1' : '0';
            text += key;
            EXPECT_EQ(DisplayToHotKeyText(HotKeyTextToDisplay(text)), text);
        }
    }
}

TEST(HotKey, CapturedPressConvertsToSameCombination) {
    // The order in ShiftState is shift, alt, ctrl, but in the stored text it is Alt, Ctrl, Shift,
    // so this press becomes 011K.
    const std::string display = KeyToHotKeyDisplay('K', ShiftState{true, false, true});
    const std::string text = DisplayToHotKeyText(display);
    EXPECT_EQ(text, "011K");
    EXPECT_EQ(HotKeyTextToModifiers(text), MOD_CONTROL_BIT | MOD_SHIFT_BIT);
    // For letters the virtual key code equals the capital letter, so the way back ends at the key
    // that was pressed.
    EXPECT_EQ(KeyNameToKeyCode(HotKeyTextKeyName(text)), 'K');
}

// All flags stay 0 and the bytes pass into the key part unchanged. A search byte by byte would set
// the Ctrl flag and cut the character in half.
TEST(HotKey, WordsDoNotMatchAcrossDoubleByteCharacters) {
    // 0x83 0x43 is one character whose second byte is 'C'; "trl" after it is no "Ctrl".
    EXPECT_EQ(DisplayToHotKeyText("\x83\x43trl"), "000\x83\x43trl");
}

}  // namespace
}  // namespace quorlin
