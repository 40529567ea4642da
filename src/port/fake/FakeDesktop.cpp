// The in-memory desktop behind the port, for tests. Each method first consumes an injected
// failure of its own name, then acts on the records, and logs exactly one FakeCall.
#include "port/fake/FakeDesktop.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "common/Cp932Bytes.h"
#include "common/Utf8Text.h"

namespace quorlin {

namespace {

namespace fs = std::filesystem;

bool SameNoCase(const std::string& a, const std::string& b) { return FoldAsciiCase(a) == FoldAsciiCase(b); }

bool ReadOnlyByPermissions(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::is_regular_file(status) &&
           (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Text from one encoding to another through iconv (the fake runs on POSIX systems only); a
// character the target lacks becomes "?", as the Windows conversions make it.
std::string ConvertText(const std::string& in, const char* from, const char* to) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    const bool toUtf16 = std::string(to) == "UTF-16LE";
    const bool fromUtf16 = std::string(from) == "UTF-16LE";
    std::string out;
    char buffer[4096];
    char* src = const_cast<char*>(in.data());
    std::size_t left = fromUtf16 ? in.size() - in.size() % 2 : in.size();  // an odd last byte goes
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // An unconvertible or broken character: skip it, write "?".
        std::size_t skip = 1;
        if (fromUtf16) {
            skip = left >= 2 ? 2 : left;
        } else if (std::string(from) == "UTF-8") {
            // A whole character that the target lacks; a broken sequence byte by byte, so that
            // it never swallows a line break.
            const unsigned char c = static_cast<unsigned char>(*src);
            const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            skip = n <= left ? n : 1;
            for (std::size_t k = 1; k < skip; ++k) {
                if ((static_cast<unsigned char>(src[k]) & 0xC0) != 0x80) skip = 1;
            }
        } else if (left >= 2 && IsCp932LeadByte(static_cast<unsigned char>(*src)) &&
                   IsCp932TrailByte(static_cast<unsigned char>(src[1]))) {
            skip = 2;
        }
        src += skip;
        left -= skip;
        out += toUtf16 ? std::string("?\0", 2) : std::string("?");
        if (errno == EINVAL) break;
    }
    ::iconv_close(cd);
    return out;
}

// Atom names are UTF-8: only ASCII letters fold.
bool SameNoCaseUtf8(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const unsigned char fx = x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x;
        const unsigned char fy = y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y;
        if (fx != fy) return false;
    }
    return true;
}

std::string Cut(const std::string& s, std::size_t maxBytes) {
    return s.size() > maxBytes ? s.substr(0, maxBytes) : s;
}

std::string TextOrEmpty(const std::string* s) { return s ? *s : std::string(); }

bool Matches(const FakeWindow& w, const std::string* className, const std::string* title) {
    return (!className || w.className == *className) && (!title || w.title == *title);
}

bool Contains(const Rect& r, Point pt) {
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

}  // namespace

FakeDesktop::FakeDesktop() = default;

// --- Scene setup -------------------------------------------------------------------------

Wnd FakeDesktop::AddWindow(const FakeWindow& window) {
    FakeWindow w = window;
    w.handle = nextHandle_++;
    if (w.normalRect == Rect{}) w.normalRect = w.rect;
    if (w.parent != 0 && !Find(w.parent)) throw std::invalid_argument("AddWindow: no such parent");
    windows_[w.handle] = w;
    if (w.parent == 0) {
        ToFront(w.handle);
    } else {
        children_[w.parent].push_back(w.handle);
    }
    return w.handle;
}

FakeWindow& FakeDesktop::Window(Wnd wnd) {
    FakeWindow* w = Find(wnd);
    if (!w) throw std::out_of_range("FakeDesktop::Window: no such window");
    return *w;
}

void FakeDesktop::DestroyWindow(Wnd wnd) {
    FakeWindow* w = Find(wnd);
    if (!w) return;
    auto kids = children_.find(wnd);
    if (kids != children_.end()) {
        std::vector<Wnd> list = kids->second;
        for (Wnd child : list) DestroyWindow(child);
        children_.erase(wnd);
    }
    if (w->parent != 0) {
        auto& siblings = children_[w->parent];
        siblings.erase(std::remove(siblings.begin(), siblings.end(), wnd), siblings.end());
    } else {
        zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), wnd), zorder_.end());
    }
    for (auto it = hotkeys.begin(); it != hotkeys.end();) {
        it = it->second.wnd == wnd ? hotkeys.erase(it) : std::next(it);
    }
    topmost.erase(wnd);
    if (foreground == wnd) foreground = 0;
    if (focus == wnd) focus = 0;
    windows_.erase(wnd);
}

// --- Failure injection and log -------------------------------------------------------------

void FakeDesktop::Fail(const std::string& fn, int times) {
    if (times == 0) {
        failures_.erase(fn);
    } else {
        failures_[fn] = times;
    }
}

void FakeDesktop::ClearFailures() { failures_.clear(); }

bool FakeDesktop::ShouldFail(const std::string& fn) {
    auto it = failures_.find(fn);
    if (it == failures_.end()) return false;
    if (it->second > 0 && --it->second == 0) failures_.erase(it);
    return true;
}

FakeCall& FakeDesktop::Log(const std::string& fn, Wnd wnd, std::uint64_t a, std::uint64_t b,
                           std::uint64_t c, const std::string& text) {
    FakeCall call;
    call.fn = fn;
    call.wnd = wnd;
    call.a = a;
    call.b = b;
    call.c = c;
    call.text = text;
    log.push_back(call);
    return log.back();
}

std::vector<FakeCall> FakeDesktop::Calls(const std::string& fn) const {
    std::vector<FakeCall> out;
    for (const FakeCall& call : log) {
        if (call.fn == fn) out.push_back(call);
    }
    return out;
}

std::vector<FakeCall> FakeDesktop::HungWaits() const {
    std::vector<FakeCall> out;
    for (const FakeCall& call : log) {
        if (call.waitedOnHung) out.push_back(call);
    }
    return out;
}

bool FakeDesktop::IsThreadHung(ThreadId thread) const {
    if (hungThreads.count(thread)) return true;
    for (const auto& entry : windows_) {
        if (entry.second.thread == thread && entry.second.hung) return true;
    }
    return false;
}

bool FakeDesktop::IsLocked(const std::string& folder) const {
    std::error_code ec;
    const fs::path wanted = fs::weakly_canonical(folder, ec);
    for (const std::string& locked : lockedFolders) {
        if (fs::weakly_canonical(locked, ec) == wanted) return true;
    }
    return false;
}

void FakeDesktop::NoteWaitOn(FakeCall& call, Wnd wnd) {
    const FakeWindow* w = Find(wnd);
    if (w && w->thread != currentThread && IsThreadHung(w->thread)) call.waitedOnHung = true;
}

FakeWindow* FakeDesktop::Find(Wnd wnd) {
    auto it = windows_.find(wnd);
    return it == windows_.end() ? nullptr : &it->second;
}

// Moves a top-level window to the front; a window that is not always-on-top stays behind
// the always-on-top ones.
void FakeDesktop::ToFront(Wnd topLevel) {
    zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), topLevel), zorder_.end());
    auto pos = zorder_.begin();
    if (!topmost.count(topLevel)) {
        while (pos != zorder_.end() && topmost.count(*pos)) ++pos;
    }
    zorder_.insert(pos, topLevel);
}

// --- Window search and enumeration -----------------------------------------------------------

Wnd FakeDesktop::FindWindow(const std::string* className, const std::string* title) {
    FakeCall& call = Log("FindWindow", 0, 0, 0, 0, TextOrEmpty(className) + "\n" + TextOrEmpty(title));
    if (ShouldFail("FindWindow")) {
        call.result = false;
        return 0;
    }
    for (Wnd w : zorder_) {
        if (Matches(windows_.at(w), className, title)) {
            call.ret = w;
            return w;
        }
    }
    call.result = false;
    return 0;
}

Wnd FakeDesktop::FindWindowEx(Wnd parent, Wnd childAfter, const std::string* className,
                              const std::string* title) {
    FakeCall& call = Log("FindWindowEx", parent, childAfter, 0, 0,
                         TextOrEmpty(className) + "\n" + TextOrEmpty(title));
    if (ShouldFail("FindWindowEx") || (parent != 0 && !Find(parent))) {
        call.result = false;
        return 0;
    }
    std::vector<Wnd> list;
    if (parent == 0) {
        list = zorder_;
    } else {
        auto it = children_.find(parent);
        if (it != children_.end()) list = it->second;
    }
    auto from = list.begin();
    if (childAfter != 0) {
        from = std::find(list.begin(), list.end(), childAfter);
        if (from == list.end()) {  // not a child of parent
            call.result = false;
            return 0;
        }
        ++from;
    }
    for (auto it = from; it != list.end(); ++it) {
        if (Matches(windows_.at(*it), className, title)) {
            call.ret = *it;
            return *it;
        }
    }
    call.result = false;
    return 0;
}

void FakeDesktop::EnumWindows(const std::function<bool(Wnd)>& callback) {
    FakeCall& call = Log("EnumWindows");
    if (ShouldFail("EnumWindows")) {
        call.result = false;
        return;
    }
    // The callback may change the scene; enumerate a snapshot.
    std::vector<Wnd> list = zorder_;
    for (Wnd w : list) {
        if (!Find(w)) continue;
        if (!callback(w)) break;
    }
}

Wnd FakeDesktop::WindowFromPoint(Point pt) {
    FakeCall& call = Log("WindowFromPoint", 0, static_cast<std::uint32_t>(pt.x),
                         static_cast<std::uint32_t>(pt.y));
    if (ShouldFail("WindowFromPoint")) {
        call.result = false;
        return 0;
    }
    Wnd hit = 0;
    for (Wnd w : zorder_) {
        const FakeWindow& rec = windows_.at(w);
        if (rec.visible && Contains(rec.rect, pt)) {
            hit = w;
            break;
        }
    }
    // Descend into the first visible child under the point, as deep as it goes.
    for (int depth = 0; hit != 0 && depth < 256; ++depth) {
        auto it = children_.find(hit);
        if (it == children_.end()) break;
        Wnd next = 0;
        for (Wnd child : it->second) {
            const FakeWindow& rec = windows_.at(child);
            if (rec.visible && Contains(rec.rect, pt)) {
                next = child;
                break;
            }
        }
        if (next == 0) break;
        hit = next;
    }
    call.ret = hit;
    call.result = hit != 0;
    return hit;
}

Wnd FakeDesktop::GetParent(Wnd wnd) {
    FakeCall& call = Log("GetParent", wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail("GetParent") || !w) {
        call.result = false;
        return 0;
    }
    Wnd p = w->parent != 0 ? w->parent : w->owner;
    call.ret = p;
    call.result = p != 0;
    return p;
}

bool FakeDesktop::IsWindow(Wnd wnd) {
    FakeCall& call = Log("IsWindow", wnd);
    call.result = !ShouldFail("IsWindow") && Find(wnd) != nullptr;
    return call.result;
}

bool FakeDesktop::IsWindowVisible(Wnd wnd) {
    FakeCall& call = Log("IsWindowVisible", wnd);
    bool visible = !ShouldFail("IsWindowVisible");
    // Visible only when the window and all its parents are.
    FakeWindow* w = Find(wnd);
    if (!w) visible = false;
    for (int depth = 0; visible && w && depth < 256; ++depth) {
        if (!w->visible) visible = false;
        w = w->parent != 0 ? Find(w->parent) : nullptr;
    }
    call.result = visible;
    return visible;
}

bool FakeDesktop::IsIconic(Wnd wnd) {
    FakeCall& call = Log("IsIconic", wnd);
    FakeWindow* w = Find(wnd);
    call.result = !ShouldFail("IsIconic") && w && w->iconic;
    return call.result;
}

bool FakeDesktop::IsHungAppWindow(Wnd wnd) {
    FakeCall& call = Log("IsHungAppWindow", wnd);
    FakeWindow* w = Find(wnd);
    call.result = !ShouldFail("IsHungAppWindow") && w && IsThreadHung(w->thread);
    return call.result;
}

bool FakeDesktop::IsWindowResponsive(Wnd wnd, std::uint32_t timeoutMs) {
    FakeCall& call = Log("IsWindowResponsive", wnd, timeoutMs);
    FakeWindow* w = Find(wnd);
    const bool hung = w && w->thread != currentThread && IsThreadHung(w->thread);
    if (hung) responseWaitMs += timeoutMs;
    call.result = !ShouldFail("IsWindowResponsive") && w && !hung;
    return call.result;
}

// --- Texts, rectangles, placement --------------------------------------------------------------

std::string FakeDesktop::GetWindowText(Wnd wnd, std::size_t maxBytes) {
    FakeCall& call = Log("GetWindowText", wnd, maxBytes);
    FakeWindow* w = Find(wnd);
    if (ShouldFail("GetWindowText") || !w) {
        call.result = false;
        return std::string();
    }
    call.text = Cut(w->title, maxBytes);
    return call.text;
}

std::string FakeDesktop::GetClassName(Wnd wnd, std::size_t maxBytes) {
    FakeCall& call = Log("GetClassName", wnd, maxBytes);
    FakeWindow* w = Find(wnd);
    if (ShouldFail("GetClassName") || !w) {
        call.result = false;
        return std::string();
    }
    call.text = Cut(w->className, maxBytes);
    return call.text;
}

bool FakeDesktop::GetWindowRect(Wnd wnd, Rect& out) {
    FakeCall& call = Log("GetWindowRect", wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail("GetWindowRect") || !w) {
        call.result = false;
        return false;
    }
    out = w->rect;
    return true;
}

bool FakeDesktop::GetNormalRect(Wnd wnd, Rect& out) {
    FakeCall& call = Log("GetNormalRect", wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail("GetNormalRect") || !w) {
        call.result = false;
        return false;
    }
    out = w->normalRect;
    return true;
}

bool FakeDesktop::ShowWindow(Wnd wnd, int command) {
    FakeCall& call = Log("ShowWindow", wnd, static_cast<std::uint32_t>(command));
    NoteWaitOn(call, wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail("ShowWindow") || !w) {
        call.result = false;
        return false;
    }
    switch (command) {
        case sw::HIDE:
            w->visible = false;
            break;
        case 2:  // SW_SHOWMINIMIZED
        case 6:  // SW_MINIMIZE
        case 7:  // SW_SHOWMINNOACTIVE
            w->visible = true;
            w->iconic = true;
            break;
        case 1:  // SW_SHOWNORMAL
        case 3:  // SW_SHOWMAXIMIZED
        case sw::RESTORE:
            w->visible = true;
            w->iconic = false;
            break;
        default:  // SW_SHOW and the other showing commands
            w->visible = true;
            break;
    }
    return true;
}

bool FakeDesktop::SetTopmost(Wnd wnd, bool onTop) {
    FakeCall& call = Log("SetTopmost", wnd, onTop ? 1 : 0);
    NoteWaitOn(call, wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail("SetTopmost") || !w || w->parent != 0) {
        call.result = false;
        return false;
    }
    if (onTop) {
        topmost.insert(wnd);
        ToFront(wnd);
    } else if (topmost.erase(wnd)) {
        ToFront(wnd);  // first of the windows that are not always-on-top
    }
    return true;
}

// --- Threads, foreground, focus, input attachment ---------------------------------------------

ThreadId FakeDesktop::GetWindowThreadId(Wnd wnd) {
    FakeCall& call = Log("GetWindowThreadId", wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail("GetWindowThreadId") || !w) {
        call.result = false;
        return 0;
    }
    call.ret = w->thread;
    return w->thread;
}

ThreadId FakeDesktop::GetCurrentThreadId() {
    FakeCall& call = Log("GetCurrentThreadId");
    if (ShouldFail("GetCurrentThreadId")) {
        call.result = false;
        return 0;
    }
    call.ret = currentThread;
    return currentThread;
}

Wnd FakeDesktop::GetForegroundWindow() {
    FakeCall& call = Log("GetForegroundWindow");
    if (ShouldFail("GetForegroundWindow")) {
        call.result = false;
        return 0;
    }
    call.ret = foreground;
    call.result = foreground != 0;
    return foreground;
}

bool FakeDesktop::SetForegroundWindow(Wnd wnd) {
    FakeCall& call = Log("SetForegroundWindow", wnd);
    NoteWaitOn(call, wnd);
    Wnd top = wnd;
    for (int depth = 0; depth < 256; ++depth) {
        FakeWindow* w = Find(top);
        if (!w || w->parent == 0) break;
        top = w->parent;
    }
    if (ShouldFail("SetForegroundWindow") || !Find(top) ||
        (foregroundLock && !SharesForegroundInput(currentThread))) {
        call.result = false;
        return false;
    }
    foreground = top;
    ToFront(top);
    // Activation gives the window the focus unless it already lies inside it.
    Wnd inside = focus;
    for (int depth = 0; inside != 0 && inside != top && depth < 256; ++depth) {
        FakeWindow* w = Find(inside);
        inside = w ? w->parent : 0;
    }
    if (inside != top) focus = top;
    return true;
}

bool FakeDesktop::BringWindowToTop(Wnd wnd) {
    FakeCall& call = Log("BringWindowToTop", wnd);
    NoteWaitOn(call, wnd);
    Wnd top = wnd;
    for (int depth = 0; depth < 256; ++depth) {
        FakeWindow* w = Find(top);
        if (!w || w->parent == 0) break;
        top = w->parent;
    }
    if (ShouldFail("BringWindowToTop") || !Find(top)) {
        call.result = false;
        return false;
    }
    if (foregroundLock && SharesForegroundInput(Find(top)->thread)) foreground = top;
    ToFront(top);
    return true;
}

bool FakeDesktop::SharesForegroundInput(ThreadId thread) {
    // With no foreground window the lock holds nothing back.
    FakeWindow* front = Find(foreground);
    if (!front) return true;
    return thread == front->thread || attached.count({thread, front->thread}) ||
           attached.count({front->thread, thread});
}

Wnd FakeDesktop::SetFocus(Wnd wnd) {
    FakeCall& call = Log("SetFocus", wnd);
    NoteWaitOn(call, wnd);
    FakeWindow* w = Find(wnd);
    bool ok = !ShouldFail("SetFocus") && w;
    if (ok && w->thread != currentThread) {
        ok = attached.count({currentThread, w->thread}) || attached.count({w->thread, currentThread});
    }
    if (!ok) {
        call.result = false;
        return 0;
    }
    Wnd previous = focus;
    focus = wnd;
    call.ret = previous;
    return previous;
}

bool FakeDesktop::AttachThreadInput(ThreadId from, ThreadId to, bool attach) {
    FakeCall& call = Log("AttachThreadInput", 0, from, to, attach ? 1 : 0);
    // Joining a hung thread's input ties this thread's input to it; detaching is what frees it.
    for (ThreadId t : {from, to})
        if (attach && t != currentThread && IsThreadHung(t)) call.waitedOnHung = true;
    if (ShouldFail("AttachThreadInput") || from == to || from == 0 || to == 0) {
        call.result = false;
        return false;
    }
    if (attach) {
        attached.insert({from, to});
        return true;
    }
    call.result = attached.erase({from, to}) != 0;
    return call.result;
}

bool FakeDesktop::GetForegroundLockTimeout(std::uint32_t& out) {
    FakeCall& call = Log("GetForegroundLockTimeout");
    if (ShouldFail("GetForegroundLockTimeout")) {
        call.result = false;
        return false;
    }
    out = foregroundLockTimeout;
    call.ret = out;
    return true;
}

bool FakeDesktop::SetForegroundLockTimeout(std::uint32_t value) {
    FakeCall& call = Log("SetForegroundLockTimeout", 0, value);
    if (ShouldFail("SetForegroundLockTimeout")) {
        call.result = false;
        return false;
    }
    foregroundLockTimeout = value;
    return true;
}

// --- Messages and synthesized input --------------------------------------------------------------

bool FakeDesktop::PostMessage(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
    FakeCall& call = Log("PostMessage", wnd, message, wParam, static_cast<std::uint64_t>(lParam));
    call.result = !ShouldFail("PostMessage") && Find(wnd) != nullptr;
    return call.result;
}

bool FakeDesktop::SendMessageTimeout(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam, std::uint32_t timeoutMs) {
    // Log by index: the answering hook may make calls of its own. A hung thread costs the
    // time-out and no answer; the wait is bounded, so it is not marked as a wait on it.
    Log("SendMessageTimeout", wnd, message, wParam, static_cast<std::uint64_t>(lParam));
    std::size_t index = log.size() - 1;
    log[index].timeoutMs = timeoutMs;
    const FakeWindow* w = Find(wnd);
    if (ShouldFail("SendMessageTimeout") || !w) {
        log[index].result = false;
        return false;
    }
    if (w->thread != currentThread && IsThreadHung(w->thread)) {
        responseWaitMs += timeoutMs;
        log[index].result = false;
        return false;
    }
    std::intptr_t answer = onSendMessage ? onSendMessage(wnd, message, wParam, lParam) : 0;
    log[index].ret = static_cast<std::uint64_t>(answer);
    log[index].result = true;
    return true;
}

void FakeDesktop::KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
    FakeCall& call = Log("KeybdEvent", 0, vk, scan, flags);
    call.result = !ShouldFail("KeybdEvent");
}

void FakeDesktop::MouseEvent(std::uint32_t flags, Point at) {
    FakeCall& call = Log("MouseEvent", 0, flags, static_cast<std::uint32_t>(at.x),
                         static_cast<std::uint32_t>(at.y));
    call.result = !ShouldFail("MouseEvent");
    if (call.result) cursor = at;
}

bool FakeDesktop::GetCursorPos(Point& out) {
    FakeCall& call = Log("GetCursorPos");
    if (ShouldFail("GetCursorPos")) {
        call.result = false;
        return false;
    }
    out = cursor;
    call.a = static_cast<std::uint32_t>(cursor.x);
    call.b = static_cast<std::uint32_t>(cursor.y);
    return true;
}

bool FakeDesktop::SetCursorPos(Point pt) {
    FakeCall& call =
        Log("SetCursorPos", 0, static_cast<std::uint32_t>(pt.x), static_cast<std::uint32_t>(pt.y));
    if (ShouldFail("SetCursorPos")) {
        call.result = false;
        return false;
    }
    cursor = pt;
    return true;
}

std::uint32_t FakeDesktop::MapVirtualKey(std::uint32_t code, std::uint32_t mapType) {
    FakeCall& call = Log("MapVirtualKey", 0, code, mapType);
    std::uint32_t answer = 0;
    if (!ShouldFail("MapVirtualKey") && mapType == 0) {
        auto it = scanCodes.find(code);
        if (it != scanCodes.end()) {
            answer = it->second;
        } else if (code == vk::RETURN) {
            answer = returnScanCode;
        }
    }
    call.ret = answer;
    call.result = answer != 0;
    return answer;
}

int FakeDesktop::GetSystemMetrics(int index) {
    FakeCall& call = Log("GetSystemMetrics", 0, static_cast<std::uint32_t>(index));
    int answer = 0;
    if (!ShouldFail("GetSystemMetrics") && index == sm::CYCAPTION) answer = captionHeight;
    call.ret = static_cast<std::uint32_t>(answer);
    call.result = answer != 0;
    return answer;
}

// --- System ---------------------------------------------------------------------------------------

bool FakeDesktop::GetVersion(OsVersion& out) {
    FakeCall& call = Log("GetVersion");
    if (ShouldFail("GetVersion") || versionQueryFails) {
        call.result = false;
        return false;
    }
    out = version;
    call.a = version.platform;
    call.b = version.major;
    call.c = version.minor;
    return true;
}

void FakeDesktop::Sleep(std::uint32_t milliseconds) {
    FakeCall& call = Log("Sleep", 0, milliseconds);
    if (ShouldFail("Sleep")) {
        call.result = false;
        return;
    }
    sleptMs += milliseconds;
    if (onSleep) onSleep(milliseconds);
}

std::string FakeDesktop::GetProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue, std::size_t maxBytes) {
    FakeCall& call = Log("GetProfileString", 0, maxBytes, 0, 0, section + "\n" + key);
    if (ShouldFail("GetProfileString")) {
        call.result = false;
        return std::string();
    }
    const std::string wanted = FoldAsciiCase(section + "\n" + key);
    for (const auto& entry : winIni) {
        if (FoldAsciiCase(entry.first) == wanted) return Cut(entry.second, maxBytes);
    }
    call.result = false;
    return Cut(defaultValue, maxBytes);
}

bool FakeDesktop::WriteProfileString(const std::string& section, const std::string& key,
                                     const std::string* value) {
    FakeCall& call = Log("WriteProfileString", 0, value ? 1 : 0, 0, 0,
                         section + "\n" + key + (value ? "\n" + *value : std::string()));
    if (ShouldFail("WriteProfileString")) {
        call.result = false;
        return false;
    }
    const std::string name = section + "\n" + key;
    auto existing = winIni.end();
    for (auto it = winIni.begin(); it != winIni.end(); ++it) {
        if (SameNoCase(it->first, name)) {
            existing = it;
            break;
        }
    }
    if (!value) {
        if (existing != winIni.end()) winIni.erase(existing);
    } else if (existing != winIni.end()) {
        existing->second = *value;  // the key keeps its first spelling
    } else {
        winIni[name] = *value;
    }
    return true;
}

std::string FakeDesktop::GetCommandLine() {
    FakeCall& call = Log("GetCommandLine");
    if (ShouldFail("GetCommandLine")) {
        call.result = false;
        return std::string();
    }
    call.text = commandLine;
    return commandLine;
}

int FakeDesktop::MessageBox(Wnd owner, const std::string& text, const std::string& caption,
                            std::uint32_t flags) {
    FakeCall& call = Log("MessageBox", owner, flags, 0, 0, caption + "\n" + text);
    if (ShouldFail("MessageBox")) {
        call.result = false;
        return 0;
    }
    int answer = messageBoxAnswer;
    if (!messageBoxAnswers.empty()) {
        answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
    }
    call.ret = static_cast<std::uint32_t>(answer);
    return answer;
}

// --- Files ------------------------------------------------------------------------------------------

std::string FakeDesktop::GetModuleFileName() {
    FakeCall& call = Log("GetModuleFileName");
    if (ShouldFail("GetModuleFileName")) {
        call.result = false;
        return std::string();
    }
    call.text = moduleFileName;
    return moduleFileName;
}

std::string FakeDesktop::GetAppDataFolder() {
    FakeCall& call = Log("GetAppDataFolder");
    if (ShouldFail("GetAppDataFolder")) {
        call.result = false;
        return std::string();
    }
    call.text = appDataFolder;
    call.result = !appDataFolder.empty();
    return appDataFolder;
}

bool FakeDesktop::FileExists(const std::string& path) {
    FakeCall& call = Log("FileExists", 0, 0, 0, 0, path);
    std::error_code ec;
    call.result = !ShouldFail("FileExists") && !path.empty() && fs::is_regular_file(path, ec);
    return call.result;
}

bool FakeDesktop::IsFolderWritable(const std::string& folder) {
    FakeCall& call = Log("IsFolderWritable", 0, 0, 0, 0, folder);
    std::error_code ec;
    if (ShouldFail("IsFolderWritable") || folder.empty() || !fs::is_directory(folder, ec) ||
        IsLocked(folder)) {
        call.result = false;
        return false;
    }
    // Create and remove a probe file under a name that is not taken.
    fs::path probe;
    for (unsigned n = 0;; ++n) {
        probe = fs::path(folder) / (".quorlin-probe" + std::to_string(n));
        if (!fs::exists(probe, ec) || n > 1000) break;
    }
    bool ok = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        ok = out.is_open();
        if (ok) {
            out << "x";
            out.close();
            ok = !out.fail();
        }
    }
    fs::remove(probe, ec);
    call.result = ok;
    return ok;
}

bool FakeDesktop::CreateFolder(const std::string& folder) {
    FakeCall& call = Log("CreateFolder", 0, 0, 0, 0, folder);
    std::error_code ec;
    if (ShouldFail("CreateFolder") || folder.empty()) {
        call.result = false;
        return false;
    }
    fs::create_directories(folder, ec);
    call.result = !ec && fs::is_directory(folder, ec);
    return call.result;
}

bool FakeDesktop::ReadFile(const std::string& path, std::string& bytes) {
    FakeCall& call = Log("ReadFile", 0, 0, 0, 0, path);
    std::error_code ec;
    if (ShouldFail("ReadFile") || path.empty() || !fs::is_regular_file(path, ec)) {
        call.result = false;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        call.result = false;
        return false;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        call.result = false;
        return false;
    }
    bytes = std::move(content);
    call.a = bytes.size();
    return true;
}

bool FakeDesktop::ReplaceFile(const std::string& path, const std::string& bytes) {
    FakeCall& call = Log("ReplaceFile", 0, bytes.size(), 0, 0, path);
    if (ShouldFail("ReplaceFile") || path.empty()) {
        call.result = false;
        return false;
    }
    std::error_code ec;
    auto writeTo = [&](const std::string& file, bool truncateOnly) {
        if (truncateOnly && !fs::is_regular_file(file, ec)) return false;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        out.close();
        return !out.fail();
    };
    bool ok = false;
    std::string temp;
    bool tempMade = false;
    if (!IsLocked(fs::path(path).parent_path().string())) {
        do {
            temp = path + ".tmp" + std::to_string(++tempCounter_);
        } while (fs::exists(temp, ec));
        tempMade = std::ofstream(temp, std::ios::binary).is_open();
    }
    if (!tempMade) {
        // No temporary file can be made: the file is rewritten in place, unless it is read-only.
        call.c = 1;
        ok = !ReadOnlyByPermissions(path) && writeTo(path, true);
    } else {
        ok = writeTo(temp, false);
        if (ok) {
            fs::rename(temp, path, ec);
            ok = !ec;
        }
        if (!ok) fs::remove(temp, ec);
    }
    call.result = ok;
    return ok;
}

bool FakeDesktop::IsFileReadOnly(const std::string& path) {
    FakeCall& call = Log("IsFileReadOnly", 0, 0, 0, 0, path);
    call.result = !ShouldFail("IsFileReadOnly") && ReadOnlyByPermissions(path);
    return call.result;
}

std::string FakeDesktop::TextToCp932(const std::string& bytes, TextEncoding from) {
    Log("TextToCp932", 0, static_cast<std::uint64_t>(from), bytes.size());
    if (from == TextEncoding::Cp932) return bytes;
    return ConvertText(bytes, from == TextEncoding::Utf8 ? "UTF-8" : "UTF-16LE", "CP932");
}

std::string FakeDesktop::Cp932ToText(const std::string& cp932, TextEncoding to) {
    Log("Cp932ToText", 0, static_cast<std::uint64_t>(to), cp932.size());
    if (to == TextEncoding::Cp932) return cp932;
    return ConvertText(cp932, "CP932", to == TextEncoding::Utf8 ? "UTF-8" : "UTF-16LE");
}

std::string FakeDesktop::TextToUtf8(const std::string& bytes, TextEncoding from) {
    Log("TextToUtf8", 0, static_cast<std::uint64_t>(from), bytes.size());
    if (from == TextEncoding::Utf8) return bytes;
    if (from == TextEncoding::Cp932) return Cp932ToUtf8(bytes);
    return ConvertText(bytes, "UTF-16LE", "UTF-8");
}

std::string FakeDesktop::Utf8ToText(const std::string& utf8, TextEncoding to) {
    Log("Utf8ToText", 0, static_cast<std::uint64_t>(to), utf8.size());
    if (to == TextEncoding::Utf8) return utf8;
    if (to == TextEncoding::Cp932) return Utf8ToCp932(utf8);
    return ConvertText(utf8, "UTF-8", "UTF-16LE");
}

std::string FakeDesktop::Cp932ToUtf8(const std::string& cp932) {
    return ConvertText(cp932, "CP932", "UTF-8");
}

std::string FakeDesktop::Utf8ToCp932(const std::string& utf8) {
    return ConvertText(utf8, "UTF-8", "CP932");
}

std::size_t Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = Utf8CharLen(utf8, i);
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// --- Clipboard ----------------------------------------------------------------------------------------

bool FakeDesktop::SetClipboardText(Wnd owner, const std::string& text) {
    Log("SetClipboardText", owner, 0, 0, 0, text);
    if (ShouldFail("SetClipboardText")) {
        log.back().result = false;
        return false;
    }
    clipboardText = text;
    clipboardHasText = true;
    if (onClipboardChanged) onClipboardChanged();
    return true;
}

bool FakeDesktop::GetClipboardText(Wnd owner, std::string& text) {
    FakeCall& call = Log("GetClipboardText", owner);
    if (ShouldFail("GetClipboardText")) {
        call.result = false;
        return false;
    }
    text = clipboardHasText ? clipboardText : std::string();
    call.text = text;
    return true;
}

Wnd FakeDesktop::SetClipboardViewer(Wnd wnd) {
    FakeCall& call = Log("SetClipboardViewer", wnd);
    if (ShouldFail("SetClipboardViewer") || !Find(wnd)) {
        call.result = false;
        return 0;
    }
    Wnd previous = clipboardViewer;
    clipboardViewer = wnd;
    call.ret = previous;
    return previous;
}

bool FakeDesktop::ChangeClipboardChain(Wnd wnd, Wnd next) {
    FakeCall& call = Log("ChangeClipboardChain", wnd, next);
    if (ShouldFail("ChangeClipboardChain")) {
        call.result = false;
        return false;
    }
    if (clipboardViewer == wnd) clipboardViewer = next;
    return true;
}

// --- Hotkeys, atoms, mutex -------------------------------------------------------------------------

bool FakeDesktop::RegisterHotKey(Wnd wnd, int id, std::uint32_t modifiers, std::uint32_t key) {
    FakeCall& call =
        Log("RegisterHotKey", wnd, static_cast<std::uint32_t>(id), modifiers, key);
    bool ok = !ShouldFail("RegisterHotKey") && (wnd == 0 || Find(wnd)) &&
              !heldByOthers.count({modifiers, key}) && !hotkeys.count(id);
    for (const auto& entry : hotkeys) {
        if (!ok) break;
        if (entry.second.modifiers == modifiers && entry.second.key == key) ok = false;
    }
    if (ok) hotkeys[id] = FakeHotKey{wnd, modifiers, key};
    call.result = ok;
    return ok;
}

bool FakeDesktop::UnregisterHotKey(Wnd wnd, int id) {
    FakeCall& call = Log("UnregisterHotKey", wnd, static_cast<std::uint32_t>(id));
    auto it = hotkeys.find(id);
    if (ShouldFail("UnregisterHotKey") || it == hotkeys.end() || it->second.wnd != wnd) {
        call.result = false;
        return false;
    }
    hotkeys.erase(it);
    return true;
}

std::uint16_t FakeDesktop::GlobalAddAtom(const std::string& name) {
    FakeCall& call = Log("GlobalAddAtom", 0, 0, 0, 0, name);
    if (ShouldFail("GlobalAddAtom") || name.empty() || Utf16Length(name) > 255) {
        call.result = false;
        return 0;
    }
    for (const auto& entry : atoms) {
        if (SameNoCaseUtf8(entry.second, name)) {
            auto ref = atomRefs.find(entry.first);
            atomRefs[entry.first] = (ref == atomRefs.end() ? 1 : ref->second) + 1;
            call.ret = entry.first;
            return entry.first;
        }
    }
    std::uint16_t atom = 0;
    for (int tries = 0; tries < 0x4000; ++tries) {
        std::uint16_t candidate = nextAtom_;
        nextAtom_ = nextAtom_ == 0xFFFF ? 0xC000 : static_cast<std::uint16_t>(nextAtom_ + 1);
        if (!atoms.count(candidate)) {
            atom = candidate;
            break;
        }
    }
    if (atom == 0) {  // table full
        call.result = false;
        return 0;
    }
    atoms[atom] = name;
    atomRefs[atom] = 1;
    call.ret = atom;
    return atom;
}

std::string FakeDesktop::GlobalGetAtomName(std::uint16_t atom) {
    FakeCall& call = Log("GlobalGetAtomName", 0, atom);
    auto it = atoms.find(atom);
    if (ShouldFail("GlobalGetAtomName") || it == atoms.end()) {
        call.result = false;
        return std::string();
    }
    call.text = it->second;
    return it->second;
}

void FakeDesktop::GlobalDeleteAtom(std::uint16_t atom) {
    FakeCall& call = Log("GlobalDeleteAtom", 0, atom);
    auto it = atoms.find(atom);
    if (ShouldFail("GlobalDeleteAtom") || it == atoms.end()) {
        call.result = false;
        return;
    }
    auto ref = atomRefs.find(atom);
    int count = ref == atomRefs.end() ? 1 : ref->second;
    if (count <= 1) {
        atoms.erase(it);
        atomRefs.erase(atom);
    } else {
        ref->second = count - 1;
    }
}

bool FakeDesktop::CreateNamedMutex(const std::string& name, bool& alreadyExisted) {
    FakeCall& call = Log("CreateNamedMutex", 0, 0, 0, 0, name);
    if (ShouldFail("CreateNamedMutex")) {
        call.result = false;
        return false;
    }
    alreadyExisted = mutexes.count(name) != 0;
    if (!alreadyExisted) mutexes.insert(name);
    ownedMutex = name;
    mutexCreatedHere_ = !alreadyExisted;
    call.a = alreadyExisted ? 1 : 0;
    return true;
}

void FakeDesktop::ReleaseNamedMutex() {
    FakeCall& call = Log("ReleaseNamedMutex", 0, 0, 0, 0, ownedMutex);
    if (ShouldFail("ReleaseNamedMutex") || ownedMutex.empty()) {
        call.result = false;
        return;
    }
    // The mutex goes away with its last handle: only when this process made it, not when
    // another process holds it too.
    if (mutexCreatedHere_) mutexes.erase(ownedMutex);
    ownedMutex.clear();
    mutexCreatedHere_ = false;
}

// --- DDE, shell ---------------------------------------------------------------------------------------

bool FakeDesktop::DdePoke(const std::string& service, const std::string& topic,
                          const std::string& item, const std::string& data,
                          std::uint32_t timeoutMs) {
    Log("DdePoke", 0, timeoutMs, 0, 0, service + "\n" + topic + "\n" + item + "\n" + data);
    std::size_t index = log.size() - 1;
    auto server = ddeServers.find(service + "\n" + topic);
    if (ShouldFail("DdePoke") || server == ddeServers.end() || !server->second) {
        log[index].result = false;
        return false;
    }
    // Opening the conversation asks every top-level window: one of a hung thread makes the
    // caller give it up after its bound, and the server gets nothing.
    for (const auto& [handle, w] : windows_) {
        if (w.parent == 0 && w.thread != currentThread && IsThreadHung(w.thread)) {
            responseWaitMs += kDdeConnectBoundMs;
            log[index].result = false;
            return false;
        }
    }
    bool accepted = server->second(item, data);
    log[index].result = accepted;
    return accepted;
}

bool FakeDesktop::ShellOpen(Wnd owner, const std::string& url, int showCommand) {
    FakeCall& call = Log("ShellOpen", owner, static_cast<std::uint32_t>(showCommand), 0, 0, url);
    if (ShouldFail("ShellOpen")) {
        call.result = false;
        return false;
    }
    shellOpened.push_back(url);
    return true;
}

}  // namespace quorlin
