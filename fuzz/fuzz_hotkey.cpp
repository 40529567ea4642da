// The hotkey text codec on arbitrary texts and key presses.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/HotKeyText.h"

using namespace quorlin;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool HasWord(const std::string& s) {
    return s.find("Ctrl") != std::string::npos || s.find("Alt") != std::string::npos ||
           s.find("Shift") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::uint16_t key = provider.ConsumeIntegral<std::uint16_t>();
    ShiftState shift;
    shift.shift = provider.ConsumeBool();
    shift.alt = provider.ConsumeBool();
    shift.ctrl = provider.ConsumeBool();
    const std::string text = provider.ConsumeRemainingBytesAsString();

    // Every function takes any text.
    (void)KeyNameToKeyCode(text);
    const std::uint16_t shortCut = HotKeyTextToShortCut(text);
    Check(HotKeyTextToModifiers(text) <= 7);
    Check(text.size() > 3 || shortCut == 0);
    const std::string display = HotKeyTextToDisplay(text);
    (void)IsHotKeyDisplayComplete(text, true);
    (void)IsHotKeyDisplayComplete(display, false);
    const std::string back = DisplayToHotKeyText(text);
    Check(back.empty() || back.size() >= 3);

    // A stored text of flags "0"/"1" (one at least set) and a key name without blanks, "+" or
    // modifier words comes back from its display text unchanged.
    const std::string keyName = HotKeyTextKeyName(text);
    if (text.size() > 3 && (text[0] == '0' || text[0] == '1') && (text[1] == '0' || text[1] == '1') &&
        (text[2] == '0' || text[2] == '1') && text.compare(0, 3, "000") != 0 &&
        keyName.find_first_of(" +") == std::string::npos && !HasWord(keyName)) {
        Check(DisplayToHotKeyText(display) == text);
    }

    // A captured key press names modifiers; when it also names a key, it converts to a stored
    // text of the same combination.
    const std::string captured = KeyToHotKeyDisplay(key, shift);
    if (!captured.empty()) {
        const std::string stored = DisplayToHotKeyText(captured);
        Check(stored.size() >= 3 && stored.compare(0, 3, "000") != 0);
        if (IsHotKeyDisplayComplete(captured, false)) {
            Check(KeyNameToKeyCode(HotKeyTextKeyName(stored)) == key);
            Check(HotKeyTextToDisplay(stored) == captured);
        }
    }
    return 0;
}
