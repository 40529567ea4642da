// The in-memory desktop behind the port, for tests. Each method first consumes an injected
// failure of its own call, then acts on the records, and logs exactly one FakeCall.
#include "port/fake/FakeDesktop.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "text/Cp932Bytes.h"

namespace quorlin {

namespace {

namespace fs = std::filesystem;

// At most maxBytes bytes, ending on a character boundary, as the adapter reads texts through
// UTF-16 and converts them back.
std::string Cut(const std::string& s, std::size_t maxBytes) {
    // A text of exactly maxBytes bytes passes unchanged, so the limit leaves no room for a
    // terminating NUL.
    return s.size() > maxBytes ? Cp932Truncate(s, maxBytes) : s;
}

// Keeps the log's "class\ntitle" form when an argument is null: a null class with the title
// "Notes" is logged as "\nNotes". The log therefore shows null and empty alike.
std::string TextOrEmpty(const std::string* s) { return s ? *s : std::string(); }

// A null pointer matches any text, whereas an empty string matches only an empty one. The
// comparison is exact, byte for byte.
bool Matches(const FakeWindow& w, const std::string* className, const std::string* title) {
    return (!className || w.className == *className) && (!title || w.title == *title);
}

// The right and bottom edges lie outside: with left 0 and right 100, x = 99 hits and x = 100 does
// not. Two windows sharing an edge thus never both claim a point on it.
bool Contains(const Rect& r, Point pt) {
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

}  // namespace

FakeDesktop::FakeDesktop() = default;

// --- Scene setup -------------------------------------------------------------------------

Wnd FakeDesktop::AddWindow(const FakeWindow& window) {
    FakeWindow w = window;
    w.handle = nextHandle_++;
    // A default rectangle means "not given", so a scene cannot ask for a default normalRect next
    // to a different rect.
    if (w.normalRect == Rect{}) w.normalRect = w.rect;
    // Checked before anything is stored, so a throw leaves the scene as it was, apart from one
    // skipped handle number.
    if (w.parent != 0 && !Find(w.parent)) throw std::invalid_argument("AddWindow: no such parent");
    // Each handle in zorder_ or children_ must have a record here, because the searches look
    // handles up with at(), which throws on a missing one.
    windows_[w.handle] = w;
    if (w.parent == 0) {
        ToFront(w.handle);
    } else {
        children_[w.parent].push_back(w.handle);
    }
    return w.handle;
}

// Changing `parent` through this reference does not move the window between zorder_ and children_;
// those lists are filled by AddWindow.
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
        // A copy, because each recursive call removes its child from the very list being walked.
        // The pointer w stays valid meanwhile, as erasing other entries of a std::map does not
        // move this one.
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
    // erase returns the following entry, so the loop never advances from an erased iterator.
    for (auto it = hotkeys.begin(); it != hotkeys.end();) {
        it = it->second.wnd == wnd ? hotkeys.erase(it) : std::next(it);
    }
    topmost.erase(wnd);
    if (foreground == wnd) foreground = 0;
    if (focus == wnd) focus = 0;
    // Last, since w points into this record and its parent is read above.
    windows_.erase(wnd);
}

// --- Failure injection and log -------------------------------------------------------------

void FakeDesktop::Fail(PortCall fn, int times) {
    // A new count replaces the pending one rather than adding to it, and 0 cancels the injection.
    if (times == 0) {
        failures_.erase(fn);
    } else {
        failures_[fn] = times;
    }
}

void FakeDesktop::ClearFailures() { failures_.clear(); }

bool FakeDesktop::ShouldFail(PortCall fn) {
    auto it = failures_.find(fn);
    if (it == failures_.end()) return false;
    // With times = 2, the first call leaves 1, the second reaches 0 and removes the entry, and
    // both fail; the third succeeds. A negative count is never decremented, so it lasts until it
    // is replaced or cleared.
    if (it->second > 0 && --it->second == 0) failures_.erase(it);
    return true;
}

FakeCall& FakeDesktop::Log(PortCall fn, Wnd wnd, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                           const std::string& text) {
    FakeCall call;
    call.fn = fn;
    call.wnd = wnd;
    call.a = a;
    call.b = b;
    call.c = c;
    call.text = text;
    log.push_back(call);
    // The reference points into a vector: it holds only until the next entry is logged or the log
    // is cleared.
    return log.back();
}

std::vector<FakeCall> FakeDesktop::Calls(PortCall fn) const {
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
    // One hung window hangs its whole thread, so its sibling windows on that thread count as hung
    // too.
    for (const auto& entry : windows_) {
        if (entry.second.thread == thread && entry.second.hung) return true;
    }
    return false;
}

bool FakeDesktop::IsLocked(const std::string& folder) const {
    std::error_code ec;
    // Both sides are normalised, so different spellings of one folder match, and weakly_canonical
    // accepts a path whose last parts do not exist yet.
    const fs::path wanted = fs::weakly_canonical(folder, ec);
    for (const std::string& locked : lockedFolders) {
        if (fs::weakly_canonical(locked, ec) == wanted) return true;
    }
    return false;
}

void FakeDesktop::NoteWaitOn(FakeCall& call, Wnd wnd) {
    const FakeWindow* w = Find(wnd);
    // The current thread is left out because it does not wait for itself. A handle without a
    // record marks nothing.
    if (w && w->thread != currentThread && IsThreadHung(w->thread)) call.waitedOnHung = true;
}

FakeWindow* FakeDesktop::Find(Wnd wnd) {
    auto it = windows_.find(wnd);
    return it == windows_.end() ? nullptr : &it->second;
}

// Moves a top-level window to the front; a window that is not always-on-top stays behind
// the always-on-top ones.
void FakeDesktop::ToFront(Wnd topLevel) {
    // Removing first serves both a new window and one already listed. With A and B always-on-top
    // in the order A, B, C, D, moving D gives A, B, D, C.
    zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), topLevel), zorder_.end());
    auto pos = zorder_.begin();
    if (!topmost.count(topLevel)) {
        while (pos != zorder_.end() && topmost.count(*pos)) ++pos;
    }
    zorder_.insert(pos, topLevel);
}

// --- Window search and enumeration -----------------------------------------------------------

Wnd FakeDesktop::FindWindow(const std::string* className, const std::string* title) {
    FakeCall& call =
        Log(PortCall::FindWindow, 0, 0, 0, 0, TextOrEmpty(className) + "\n" + TextOrEmpty(title));
    if (ShouldFail(PortCall::FindWindow)) {
        call.result = false;
        return 0;
    }
    // The order is front first, so the frontmost of several matches wins. Children are not
    // searched.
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
    FakeCall& call = Log(PortCall::FindWindowEx, parent, childAfter, 0, 0,
                         TextOrEmpty(className) + "\n" + TextOrEmpty(title));
    // ShouldFail stands first so that an injected failure is consumed even when the parent is
    // missing.
    if (ShouldFail(PortCall::FindWindowEx) || (parent != 0 && !Find(parent))) {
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
    // The search starts just behind childAfter. With children A, B, C and childAfter A it begins
    // at B, so passing back each result walks through all matches until 0 comes back.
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
    FakeCall& call = Log(PortCall::EnumWindows);
    if (ShouldFail(PortCall::EnumWindows)) {
        call.result = false;
        return;
    }
    // The callback may change the scene; enumerate a snapshot.
    std::vector<Wnd> list = zorder_;
    // `call` must not be used from here on: the callback may make port calls, and their log
    // entries can move the vector's storage.
    for (Wnd w : list) {
        // A window destroyed by an earlier callback is skipped; one added meanwhile is not in the
        // snapshot.
        if (!Find(w)) continue;
        if (!callback(w)) break;
    }
}

Wnd FakeDesktop::WindowFromPoint(Point pt) {
    // Negative coordinates are logged as 32-bit patterns: -1 appears as 4294967295.
    FakeCall& call = Log(PortCall::WindowFromPoint, 0, static_cast<std::uint32_t>(pt.x),
                         static_cast<std::uint32_t>(pt.y));
    if (ShouldFail(PortCall::WindowFromPoint)) {
        call.result = false;
        return 0;
    }
    Wnd hit = 0;
    for (Wnd w : zorder_) {
        const FakeWindow& rec = windows_.at(w);
        // Hidden windows let the point through to those behind them.
        if (rec.visible && Contains(rec.rect, pt)) {
            hit = w;
            break;
        }
    }
    // Descend into the first visible child under the point, as deep as it goes.
    for (int depth = 0; hit != 0 && depth < 256; ++depth) {
        // A child is tested only once its parent is hit, so the part of a child outside its
        // parent's rectangle is not found.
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
        // No child takes the point, so the window reached so far is the answer.
        if (next == 0) break;
        hit = next;
    }
    call.ret = hit;
    call.result = hit != 0;
    return hit;
}

Wnd FakeDesktop::GetParent(Wnd wnd) {
    FakeCall& call = Log(PortCall::GetParent, wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail(PortCall::GetParent) || !w) {
        call.result = false;
        return 0;
    }
    // The parent takes precedence over the owner. A window with neither returns 0 and is logged
    // with result false, just like a failed call.
    Wnd p = w->parent != 0 ? w->parent : w->owner;
    call.ret = p;
    call.result = p != 0;
    return p;
}

bool FakeDesktop::IsWindow(Wnd wnd) {
    FakeCall& call = Log(PortCall::IsWindow, wnd);
    // The injected failure is tested first; the other way round, a missing window would leave it
    // pending for a later call.
    call.result = !ShouldFail(PortCall::IsWindow) && Find(wnd) != nullptr;
    return call.result;
}

bool FakeDesktop::IsWindowVisible(Wnd wnd) {
    FakeCall& call = Log(PortCall::IsWindowVisible, wnd);
    bool visible = !ShouldFail(PortCall::IsWindowVisible);
    // Visible only when the window and all its parents are.
    FakeWindow* w = Find(wnd);
    if (!w) visible = false;
    // The depth bound ends the walk even if a test has linked parents into a circle through
    // Window().
    for (int depth = 0; visible && w && depth < 256; ++depth) {
        if (!w->visible) visible = false;
        w = w->parent != 0 ? Find(w->parent) : nullptr;
    }
    call.result = visible;
    return visible;
}

bool FakeDesktop::IsIconic(Wnd wnd) {
    FakeCall& call = Log(PortCall::IsIconic, wnd);
    FakeWindow* w = Find(wnd);
    call.result = !ShouldFail(PortCall::IsIconic) && w && w->iconic;
    return call.result;
}

bool FakeDesktop::IsHungAppWindow(Wnd wnd) {
    FakeCall& call = Log(PortCall::IsHungAppWindow, wnd);
    FakeWindow* w = Find(wnd);
    // Unlike IsWindowResponsive, this also reports windows of the current thread.
    call.result = !ShouldFail(PortCall::IsHungAppWindow) && w && IsThreadHung(w->thread);
    return call.result;
}

bool FakeDesktop::IsWindowResponsive(Wnd wnd, std::uint32_t timeoutMs) {
    FakeCall& call = Log(PortCall::IsWindowResponsive, wnd, timeoutMs);
    FakeWindow* w = Find(wnd);
    const bool hung = w && w->thread != currentThread && IsThreadHung(w->thread);
    // Adds up even when the call is also made to fail: two checks of a hung window at 500 ms each
    // give 1000. The virtual clock does not move.
    if (hung) responseWaitMs += timeoutMs;
    call.result = !ShouldFail(PortCall::IsWindowResponsive) && w && !hung;
    return call.result;
}

// --- Texts, rectangles, placement --------------------------------------------------------------

std::string FakeDesktop::GetWindowText(Wnd wnd, std::size_t maxBytes) {
    FakeCall& call = Log(PortCall::GetWindowText, wnd, maxBytes);
    FakeWindow* w = Find(wnd);
    if (ShouldFail(PortCall::GetWindowText) || !w) {
        call.result = false;
        return std::string();
    }
    // The entry keeps the shortened text, so the log shows exactly what the caller received.
    call.text = Cut(w->title, maxBytes);
    return call.text;
}

std::string FakeDesktop::GetClassName(Wnd wnd, std::size_t maxBytes) {
    FakeCall& call = Log(PortCall::GetClassName, wnd, maxBytes);
    FakeWindow* w = Find(wnd);
    if (ShouldFail(PortCall::GetClassName) || !w) {
        call.result = false;
        return std::string();
    }
    call.text = Cut(w->className, maxBytes);
    return call.text;
}

bool FakeDesktop::GetWindowRect(Wnd wnd, Rect& out) {
    FakeCall& call = Log(PortCall::GetWindowRect, wnd);
    FakeWindow* w = Find(wnd);
    // On failure `out` keeps the caller's earlier value, so the return value must be checked
    // first.
    if (ShouldFail(PortCall::GetWindowRect) || !w) {
        call.result = false;
        return false;
    }
    out = w->rect;
    return true;
}

bool FakeDesktop::GetNormalRect(Wnd wnd, Rect& out) {
    FakeCall& call = Log(PortCall::GetNormalRect, wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail(PortCall::GetNormalRect) || !w) {
        call.result = false;
        return false;
    }
    // ShowWindow changes neither rectangle, so this value stays as the scene set it, also while
    // the window is minimised.
    out = w->normalRect;
    return true;
}

bool FakeDesktop::ShowWindow(Wnd wnd, int command) {
    FakeCall& call = Log(PortCall::ShowWindow, wnd, static_cast<std::uint32_t>(command));
    // Noted before the failure check, so a call made to fail still shows up in HungWaits.
    NoteWaitOn(call, wnd);
    FakeWindow* w = Find(wnd);
    if (ShouldFail(PortCall::ShowWindow) || !w) {
        call.result = false;
        return false;
    }
    switch (command) {
        // The minimised state is kept, so a minimised window that is hidden and shown again by a
        // plain show command is still minimised.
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
        // Leaves iconic alone: these commands do not restore a minimised window. No command here
        // changes the Z order or the foreground window.
        default:  // SW_SHOW and the other showing commands
            w->visible = true;
            break;
    }
    return true;
}

bool FakeDesktop::SetTopmost(Wnd wnd, bool onTop) {
    FakeCall& call = Log(PortCall::SetTopmost, wnd, onTop ? 1 : 0);
    NoteWaitOn(call, wnd);
    FakeWindow* w = Find(wnd);
    // Children are refused because they have no place in zorder_, which ToFront would otherwise
    // insert them into.
    if (ShouldFail(PortCall::SetTopmost) || !w || w->parent != 0) {
        call.result = false;
        return false;
    }
    // The set is updated before ToFront in both branches, since ToFront reads it to choose the
    // position. Clearing the state of a window that was not always-on-top moves nothing and still
    // succeeds.
    if (onTop) {
        topmost.insert(wnd);
        ToFront(wnd);
    } else if (topmost.erase(wnd)) {
        ToFront(wnd);  // first of the windows that are not always-on-top
    }
    return true;
}

}  // namespace quorlin
