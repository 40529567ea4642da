// The in-memory desktop's clipboard: its text, the forms beside it, its sequence number, owner
// and viewer chain. Each method first consumes an injected failure of its own call, then acts on
// the records, and logs exactly one FakeCall.
#include "port/fake/FakeDesktop.h"

#include <string>

namespace quorlin {

// --- Clipboard ----------------------------------------------------------------------------------------

bool FakeDesktop::SetClipboardText(Wnd owner, const std::string& text) {
    // The entry is made before the injected failure is consumed, so a refused call still leaves
    // its record, and log.back() below is that record.
    Log(PortCall::SetClipboardText, owner, 0, 0, 0, text);
    if (ShouldFail(PortCall::SetClipboardText)) {
        log.back().result = false;
        return false;
    }
    clipboardText = text;
    clipboardHasText = true;
    // The forms beside CF_UNICODETEXT that the Win32 adapter puts there with it.
    const std::string dword0(4, '\0');
    // The assignment drops every form of the earlier content. c_str() ends the text at its first
    // NUL: for "ab\0cd" the CF_TEXT form holds "ab" and a closing NUL, while clipboardText keeps
    // the whole string. The explicit lengths are needed because a plain literal would end at its
    // first zero byte.
    clipboardFormats.formats = {
        {cf::TEXT, std::string(), Utf8ToCp932(std::string(text.c_str())) + '\0'},
        {cf::LOCALE, std::string(), std::string("\x11\x04\0\0", 4)},
        {0xC001, kExcludeFromMonitorFormat, dword0},
        {0xC002, kClipboardHistoryFormat, dword0},
        {0xC003, kCloudClipboardFormat, dword0},
    };
    ++clipboardSequence;
    clipboardOwner = owner;
    // Runs last, so that the callback finds the new text, number and owner in place.
    if (onClipboardChanged) onClipboardChanged();
    return true;
}

namespace {

std::string UnicodeTextBytes(const std::string& utf8) {
    return ConvertText(std::string(utf8.c_str()), "UTF-8", "UTF-16LE") + std::string(2, '\0');
}

// Reads byte pairs up to the first 00 00 pair, or to the last whole pair when there is none. 41 00
// 00 00 stops at length 2 and gives "A"; a single zero byte ends nothing, since "A" itself holds
// one.
std::string UnicodeTextToUtf8(const std::string& bytes) {
    std::size_t length = 0;
    while (length + 1 < bytes.size() && (bytes[length] != '\0' || bytes[length + 1] != '\0'))
        length += 2;
    return ConvertText(bytes.substr(0, length), "UTF-16LE", "UTF-8");
}

}  // namespace

// Swaps in the whole contents and raises the number once. It neither logs nor calls
// onClipboardChanged; both callers do the latter after it returns.
void FakeDesktop::ReplaceClipboard(const ClipboardSnapshot& contents, Wnd owner) {
    clipboardHasText = false;
    clipboardText.clear();
    clipboardFormats.formats.clear();
    for (const ClipboardFormatData& f : contents.formats) {
        if (f.format == cf::UNICODETEXT && f.name.empty()) {
            clipboardHasText = true;
            clipboardText = UnicodeTextToUtf8(f.bytes);
        } else {
            clipboardFormats.formats.push_back(f);
        }
    }
    ++clipboardSequence;
    clipboardOwner = owner;
}

// Leaves no FakeCall and consumes no failure, because the change comes from outside the port.
void FakeDesktop::CopyByOtherProgram(const ClipboardSnapshot& contents, Wnd owner) {
    ReplaceClipboard(contents, owner);
    if (onClipboardChanged) onClipboardChanged();
}

std::uint32_t FakeDesktop::GetClipboardSequenceNumber() {
    FakeCall& call = Log(PortCall::GetClipboardSequenceNumber);
    call.ret = clipboardSequence;
    return clipboardSequence;
}

// `out` is emptied even when the call fails. Unreadable forms are left out without failing the
// call, so call.a counts what was really saved.
bool FakeDesktop::SaveClipboard(Wnd owner, ClipboardSnapshot& out) {
    FakeCall& call = Log(PortCall::SaveClipboard, owner);
    out.formats.clear();
    if (ShouldFail(PortCall::SaveClipboard)) {
        call.result = false;
        return false;
    }
    if (clipboardHasText)
        out.formats.push_back({cf::UNICODETEXT, std::string(), UnicodeTextBytes(clipboardText)});
    for (const ClipboardFormatData& f : clipboardFormats.formats)
        if (!unreadableFormats.count(f.format)) out.formats.push_back(f);
    call.a = out.formats.size();
    return true;
}

bool FakeDesktop::RestoreClipboard(Wnd owner, const ClipboardSnapshot& snapshot,
                                   std::uint32_t expectedSequence) {
    FakeCall& call =
        Log(PortCall::RestoreClipboard, owner, snapshot.formats.size(), expectedSequence);
    // Restores only onto the clipboard the caller last knew. If it expects 7 and another copy has
    // made the number 8, the newer content stays. A success raises the number too, so repeating
    // the call with the old number fails.
    if (ShouldFail(PortCall::RestoreClipboard) || clipboardSequence != expectedSequence ||
        clipboardOwner != owner) {
        call.result = false;
        return false;
    }
    ReplaceClipboard(snapshot, owner);
    if (onClipboardChanged) onClipboardChanged();
    return true;
}

bool FakeDesktop::GetClipboardText(Wnd owner, std::string& text) {
    FakeCall& call = Log(PortCall::GetClipboardText, owner);
    if (ShouldFail(PortCall::GetClipboardText)) {
        call.result = false;
        return false;
    }
    // A clipboard without text gives an empty string and still succeeds.
    text = clipboardHasText ? clipboardText : std::string();
    call.text = text;
    return true;
}

Wnd FakeDesktop::SetClipboardViewer(Wnd wnd) {
    FakeCall& call = Log(PortCall::SetClipboardViewer, wnd);
    if (ShouldFail(PortCall::SetClipboardViewer) || !Find(wnd)) {
        call.result = false;
        return 0;
    }
    Wnd previous = clipboardViewer;
    clipboardViewer = wnd;
    call.ret = previous;
    return previous;
}

bool FakeDesktop::ChangeClipboardChain(Wnd wnd, Wnd next) {
    FakeCall& call = Log(PortCall::ChangeClipboardChain, wnd, next);
    if (ShouldFail(PortCall::ChangeClipboardChain)) {
        call.result = false;
        return false;
    }
    // Only the head of the chain is kept here, so removing any other viewer changes nothing and
    // still returns true.
    if (clipboardViewer == wnd) clipboardViewer = next;
    return true;
}

}  // namespace quorlin
