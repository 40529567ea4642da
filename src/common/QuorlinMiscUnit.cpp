// Shared helpers: the window toolkit, the command line and URL encoding.
#include "common/QuorlinMiscUnit.h"

#include <limits>

#include "common/CommaText.h"

namespace quorlin {

namespace {


// Blanks and control characters separate command-line parameters.
bool IsSeparator(unsigned char c) { return c <= 0x20; }

// The text up to the first NUL, at most kMaxWindowTextBytes bytes, as a 256-byte buffer holds it.
std::string AsBufferText(std::string text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    if (text.size() > kMaxWindowTextBytes) text.resize(kMaxWindowTextBytes);
    return text;
}

// A window walk never needs more steps than this; a parent cycle stops it.
constexpr int kMaxParentSteps = 64;

}  // namespace

// --- Window toolkit -------------------------------------------------------------------------

Wnd GetTopLevelWindow(OsPort& port, Wnd wnd) {
    for (int step = 0; wnd != 0 && step < kMaxParentSteps; ++step) {
        const Wnd parent = port.GetParent(wnd);
        if (parent == 0 || parent == wnd) return wnd;
        wnd = parent;
    }
    return wnd;
}

bool ForceBringToTop(OsPort& port, Wnd wnd) {
    // Attach the target's thread to the foreground thread, so that the system lets the
    // window come to the top, and lift the foreground lock for the one call.
    const ThreadId target = port.GetWindowThreadId(wnd);
    const ThreadId front = port.GetWindowThreadId(port.GetForegroundWindow());
    const bool attach = target != front;
    if (attach) port.AttachThreadInput(target, front, true);

    // The time-out is only changed when it could be read, so that it can be put back.
    std::uint32_t savedTimeout = 0;
    const bool haveTimeout = port.GetForegroundLockTimeout(savedTimeout);
    if (haveTimeout) port.SetForegroundLockTimeout(0);
    const bool result = port.BringWindowToTop(wnd);
    if (haveTimeout) port.SetForegroundLockTimeout(savedTimeout);

    if (attach) port.AttachThreadInput(target, front, false);
    return result;
}

void ClickCaption(OsPort& port, Wnd wnd) {
    if (port.IsIconic(wnd)) port.ShowWindow(wnd, sw::RESTORE);
    const std::int32_t halfCaption = port.GetSystemMetrics(sm::CYCAPTION) / 2;

    // Without the placement there is no place to click.
    Rect normal;
    if (!port.GetNormalRect(wnd, normal)) return;
    const std::int64_t x = std::int64_t{normal.left} + (std::int64_t{normal.right} - normal.left) / 2;
    const std::int64_t y = std::int64_t{normal.top} + halfCaption;
    const Point at{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};

    // Injected mouse input is processed later than the call returns: every click carries its
    // point, and the way back is an injected move too, so that the clicks cannot land wherever
    // the cursor has gone in the meantime.
    Point saved;
    const bool haveSaved = port.GetCursorPos(saved);
    port.SetCursorPos(at);
    port.MouseEvent(input::MOUSEEVENTF_MIDDLEDOWN, at);
    port.MouseEvent(input::MOUSEEVENTF_MIDDLEUP, at);
    port.MouseEvent(input::MOUSEEVENTF_MIDDLEDOWN, at);
    port.MouseEvent(input::MOUSEEVENTF_MIDDLEUP, at);
    if (haveSaved) port.MouseEvent(0, saved);
}

TWindowsKind WindowsKindOf(bool queryOk, const OsVersion& version) {
    if (!queryOk) return wkOther;
    switch (version.platform) {
        case 1:  // the Windows 9x family
            if (version.major == 4 && version.minor == 0) return wkWin95;
            if ((version.major == 4 && version.minor > 0) || version.major > 4) return wkWin98;
            return wkOther;
        case 2:  // NT
            if (version.major == 4) return wkWinNT4;
            if (version.major > 4) return wkWin2000;
            return wkOther;
        default:
            return wkOther;
    }
}

TWindowsKind GetWindowsKind(OsPort& port) {
    OsVersion version;
    const bool ok = port.GetVersion(version);
    return WindowsKindOf(ok, version);
}

Wnd FindTargetControl(OsPort& port, bool useClassFallback, const std::string& caption,
                      const std::string& frameClass, const std::string& controlClass,
                      std::int32_t offsetX, std::int32_t offsetY) {
    Wnd frame = port.FindWindow(nullptr, &caption);
    if (frame == 0 && useClassFallback) frame = port.FindWindow(&frameClass, nullptr);
    if (frame == 0) return 0;

    Rect rect;
    const bool haveRect = port.GetWindowRect(frame, rect);
    // The dictionary comes to the top even when its box is not found below.
    ForceBringToTop(port, frame);
    if (!haveRect) return 0;

    // Offsets come from the settings file: a point off the coordinate range finds nothing.
    const std::int64_t x = std::int64_t{rect.left} + offsetX;
    const std::int64_t y = std::int64_t{rect.top} + offsetY;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (x < lo || x > hi || y < lo || y > hi) return 0;

    const Wnd control =
        port.WindowFromPoint(Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    if (control == 0) return 0;
    if (GetWindowClassName(port, control) != AsBufferText(controlClass)) return 0;
    return control;
}

std::string GetWindowCaption(OsPort& port, Wnd wnd) {
    return AsBufferText(port.GetWindowText(wnd, kMaxWindowTextBytes));
}

std::string GetWindowClassName(OsPort& port, Wnd wnd) {
    return AsBufferText(port.GetClassName(wnd, kMaxWindowTextBytes));
}

// --- Command line -------------------------------------------------------------------------------

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    const std::size_t n = commandLine.size();
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(commandLine[i]); };
    std::size_t i = 0;

    // One item, up to the first blank outside quotes; quotes are dropped. In parameters, 2n
    // backslashes before a quote give n backslashes and the quote toggles quoting; 2n+1 give n
    // backslashes and a literal quote; other backslashes are literal. In the program name
    // backslashes are plain characters (a path never escapes anything). A double-byte character
    // is taken whole: its trail byte may be 0x5C or a letter. A lead byte without a valid trail
    // byte stands alone, so it cannot swallow a blank or a quote.
    auto takeItem = [&](bool backslashEscapes) {
        std::string item;
        bool quoted = false;
        while (i < n) {
            const unsigned char c = byte(i);
            if (Cp932CharLen(commandLine, i) == 2) {
                item.append(commandLine, i, 2);
                i += 2;
            } else if (c == '\\' && backslashEscapes) {
                std::size_t run = 0;
                while (i < n && byte(i) == '\\') {
                    ++run;
                    ++i;
                }
                if (i < n && byte(i) == '"') {
                    item.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        item += '"';
                        ++i;
                    }
                    // With an even run the quote is handled by the next round.
                } else {
                    item.append(run, '\\');
                }
            } else if (c == '"') {
                quoted = !quoted;
                ++i;
            } else if (!quoted && IsSeparator(c)) {
                break;
            } else {
                item += commandLine[i++];
            }
        }
        return item;
    };

    std::vector<std::string> items;
    for (bool program = true;; program = false) {
        while (i < n && IsSeparator(byte(i))) ++i;
        if (i == n) break;
        items.push_back(takeItem(!program));
    }
    return items;
}

void ParseCommandLine(const std::string& commandLine, std::string& group, std::string& word) {
    group.clear();
    word.clear();
    const std::vector<std::string> items = SplitCommandLine(commandLine);
    if (items.size() < 2) return;
    if (items[1] == "-g") {
        if (items.size() > 2) group = items[2];
        if (items.size() > 3) word = items[3];
    } else {
        word = items[1];
    }
}

void ParseCommandLine(OsPort& port, std::string& group, std::string& word) {
    ParseCommandLine(port.GetCommandLine(), group, word);
}

// --- URL encoding --------------------------------------------------------------------------------

std::string UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    auto percent = [&](unsigned char c) {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsCp932LeadByte(c)) {
            percent(c);
            if (i + 1 < text.size()) percent(static_cast<unsigned char>(text[++i]));
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '*' || c == '-' || c == '.' || c == '@' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            percent(c);
        }
    }
    return out;
}

}  // namespace quorlin
