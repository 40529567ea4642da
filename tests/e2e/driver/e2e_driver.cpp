// Test driver for the end-to-end scenarios: a console program, run under Wine, that finds, inspects
// and drives other processes' windows. One subcommand per call; results go to standard output as
// UTF-8, window handles as unsigned decimal numbers. Exit code 0 on success, 1 on failure or
// time-out (a reason is printed on standard error), 64 on a usage error.
//
// Selecting the top-level window (all given criteria must hold):
//   --hwnd H  --class C  --title T  --title-contains T  --pid P  --visible  --owner H
// Selecting a control inside it (any depth, in EnumChildWindows order):
//   --child-class C  --child-text T  --child-id N  --child-visible  --child-index K (K-th match)
//   --child-path "ComboBox#0/Edit"   steps of Class[#index], each among the previous one's children
//   --control NAME   a control of the settings dialog by its name (edtStartDelay, ...)
// Text arguments may also be given as hex bytes of code page 932: --title-hex, --child-text-hex.
// --timeout-ms N (default 5000) is the deadline of every wait, including finding the windows.
//
// Subcommands:
//   wait-window SEL                 wait until the window exists; prints its handle
//   wait-gone SEL                   wait until no such window exists
//   wait-child SEL CHILD            wait until the control exists; prints its handle
//   find-child SEL CHILD            same as wait-child
//   list-windows [SEL]              one line per window: handle, pid, class, title
//   count-windows SEL               number of matching top-level windows (never fails)
//   ping SEL                        SendMessageTimeout(WM_NULL); prints "ok <ms>"
//   watch SEL --duration-ms D [--interval-ms I]   for D ms, every I ms (default 50): IsHungAppWindow
//                                   and the time a SendMessageTimeout(WM_NULL) takes to be answered
//                                   (at most --timeout-ms); prints "samples=N hung=K unanswered=U
//                                   max_ms=M" (M with two decimals)
//   now                             the shared clock of the fixtures' logs, in milliseconds
//   cp932-hex TEXT                  the system's conversion of TEXT to code page 932, as hex bytes
//   idle SEL CHILD                  waits until the window's thread has handled what was posted to
//                                   it so far: posts BM_SETSTATE to the button CHILD and waits until
//                                   it shows (a window that answers sent messages while it works,
//                                   as Quorlin does during a search, answers a ping at once), then
//                                   takes the state back
//   set-text SEL [CHILD] TEXT       WM_SETTEXT
//   type-text SEL [CHILD] TEXT      posts one WM_CHAR per UTF-16 unit
//   get-text SEL [CHILD]            WM_GETTEXT; prints the text
//   wait-text SEL [CHILD] TEXT      wait until WM_GETTEXT gives TEXT
//   click SEL [CHILD] [--button-text T] [--send]   BM_CLICK (posted; --send waits for it)
//   combo-items SEL [CHILD]         CB_GETCOUNT + CB_GETLBTEXT (W form); one item per line
//                                   (CHILD may be the combo box's edit field; default: first combo)
//   combo-select SEL [CHILD] --index N   CB_SETCURSEL and CBN_SELCHANGE to its parent
//   close SEL                       posts WM_CLOSE
//   post SEL [CHILD] --msg M [--wparam W] [--lparam L]
//   send SEL [CHILD] --msg M [--wparam W] [--lparam L]   prints the result
//   command SEL --id N              posts WM_COMMAND with a menu id
//   key --vk V [--mods ctrl,shift,alt] [--down|--up]      SendInput to whatever has the focus
//   offset-of SEL CHILD             prints "x y": the control's centre from the window's outer top-left
//   rect SEL [CHILD]                prints "left top right bottom" (screen coordinates)
//   move SEL [--x X] [--y Y] [--w W] [--h H]   SetWindowPos; prints the new rectangle
//   foreground                      prints the foreground window: handle, class, title
//   set-foreground SEL
//   wait-foreground SEL             wait until the window is the foreground window
//   screenshot SEL --out F.bmp [--margin N]   captures the window's screen area (24-bit BMP)
//   screenshot --root --out F.bmp   the whole screen
//   clipboard-get                   prints CF_UNICODETEXT
//   clipboard-set TEXT [--hold-ms N]   sets CF_UNICODETEXT; keeps owning it for N ms
//   mouse --x X --y Y [--button left|middle|right] [--clicks N]   SetCursorPos + mouse_event
//   mouse SEL [CHILD] [--x X --y Y] ...   the same at a client point of the window (default: centre)
//   info SEL [CHILD]                prints "id= visible= enabled= style= exstyle= class="
//   tab-select SEL [CHILD] --index N   a real click on tab N of a tab control; waits until it shows
//   check SEL CHILD --state 0|1     BM_CLICK until BM_GETCHECK gives the state
//   list-items SEL CHILD            LB_GETTEXT (W form), one row per line
//   list-select SEL CHILD --index N   a real click on row N of a list box; waits until it is selected
//   list-click SEL CHILD --index N [--x DX]   a real click on row N, DX from its left (default 8)
//   lv-items SEL CHILD              rows of a list view with check boxes: "1|0<TAB>text"
//   lv-click SEL CHILD --index N [--x DX]   a real click on row N, DX from its left (default 8)
//   lv-rows SEL [CHILD]             rows of a report list view, its columns' texts joined by TABs
//   lv-columns SEL [CHILD]          the column captions of a report list view, one per line
//   msgbox [SEL] [--answer ok|cancel|yes|no]   waits for a visible #32770 window (default: any,
//                                   or --owner H), prints its text, then answers it
//   drag SEL [CHILD] (--to-hwnd H | --to-x X --to-y Y) [--steps N] [--step-ms M] [--hold-ms M]
//                                   SendInput: press on the control's centre, move, release
#include "../fixtures/fixture_common.h"
#include "dialogs/SettingsModel.h"

#include <commctrl.h>

#include <cstdint>
#include <functional>

using fixture::FromCodePage;
using fixture::HandleValue;
using fixture::HexToBytes;
using fixture::ToUtf8;

namespace {

HANDLE g_out = GetStdHandle(STD_OUTPUT_HANDLE);

void Out(const std::string& s) {
    DWORD n = 0;
    std::string line = s + "\n";
    if (!WriteFile(g_out, line.data(), (DWORD)line.size(), &n, nullptr)) fputs(line.c_str(), stdout);
}
void Err(const std::string& s) {
    std::string line = "e2e_driver: " + s + "\n";
    DWORD n = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), (DWORD)line.size(), &n, nullptr);
}
std::string U(const std::wstring& w) { return ToUtf8(w); }

// The settings dialog's controls by name; their window ids follow from the typed names.
int SettingsControlIdOf(const std::wstring& name) {
    for (std::size_t i = 0; i < quorlin::kSettingsControlCount; ++i) {
        const auto c = static_cast<quorlin::SettingsControl>(i);
        if (U(name) == quorlin::SettingsControlName(c)) return quorlin::SettingsControlId(c);
    }
    return -1;
}
std::string Num(unsigned long long v) { return std::to_string(v); }

struct Usage {
    std::string what;
};
struct Failure {
    std::string what;
};

class Args {
public:
    Args() {
        int argc = 0;
        LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
        for (int i = 1; i < argc; ++i) all_.push_back(argv[i]);
        LocalFree(argv);
        // Split into options (with their values) and positional arguments.
        static const wchar_t* flags[] = {L"--visible", L"--send", L"--down", L"--up", L"--root",
                                          L"--exact", L"--child-visible", nullptr};
        for (size_t i = 0; i < all_.size(); ++i) {
            const std::wstring& a = all_[i];
            if (a.size() > 2 && a.compare(0, 2, L"--") == 0) {
                bool isFlag = false;
                for (int f = 0; flags[f]; ++f)
                    if (a == flags[f]) isFlag = true;
                if (isFlag) {
                    opts_.push_back({a, L"1"});
                } else if (i + 1 < all_.size()) {
                    opts_.push_back({a, all_[i + 1]});
                    ++i;
                } else {
                    throw Usage{"option " + U(a) + " needs a value"};
                }
            } else if (a == L"--") {
                for (++i; i < all_.size(); ++i) pos_.push_back(all_[i]);
            } else {
                pos_.push_back(a);
            }
        }
    }
    bool Has(const wchar_t* name) const {
        for (auto& o : opts_)
            if (o.first == name) return true;
        return false;
    }
    std::wstring Get(const wchar_t* name, const std::wstring& def = L"") const {
        for (auto& o : opts_)
            if (o.first == name) return o.second;
        return def;
    }
    // --name or --name-hex (cp932 bytes)
    bool HasText(const wchar_t* name) const {
        return Has(name) || Has((std::wstring(name) + L"-hex").c_str());
    }
    std::wstring Text(const wchar_t* name) const {
        std::wstring hex = Get((std::wstring(name) + L"-hex").c_str());
        if (!hex.empty()) return FromCodePage(HexToBytes(hex), 932);
        return Get(name);
    }
    long long Int(const wchar_t* name, long long def) const {
        std::wstring v = Get(name);
        if (v.empty()) return def;
        wchar_t* end = nullptr;
        long long r = wcstoll(v.c_str(), &end, 0);
        if (end == v.c_str()) throw Usage{"option " + U(name) + " needs a number"};
        return r;
    }
    unsigned long long UInt(const wchar_t* name, unsigned long long def) const {
        std::wstring v = Get(name);
        if (v.empty()) return def;
        return wcstoull(v.c_str(), nullptr, 0);
    }
    const std::vector<std::wstring>& Pos() const { return pos_; }

private:
    std::vector<std::wstring> all_;
    std::vector<std::pair<std::wstring, std::wstring>> opts_;
    std::vector<std::wstring> pos_;
};

std::wstring ClassOf(HWND w) {
    wchar_t buf[256] = {};
    GetClassNameW(w, buf, 256);
    return buf;
}
std::wstring TitleOf(HWND w) { return fixture::WindowTextW(w); }
std::wstring WithoutAmpersand(const std::wstring& s) {
    std::wstring r;
    for (wchar_t c : s)
        if (c != L'&') r += c;
    return r;
}

// Text of any control, also another process's edit (WM_GETTEXT is answered by its owner).
bool ControlText(HWND w, std::wstring& text, UINT timeoutMs) {
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &len))
        return false;
    std::vector<wchar_t> buf(len + 2, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXT, (WPARAM)buf.size(), (LPARAM)buf.data(),
                             SMTO_ABORTIFHUNG, timeoutMs, &got))
        return false;
    text.assign(buf.data());
    return true;
}

struct Deadline {
    DWORD start = GetTickCount();
    DWORD ms;
    explicit Deadline(long long timeoutMs) : ms((DWORD)(timeoutMs < 0 ? 0 : timeoutMs)) {}
    bool Passed() const { return GetTickCount() - start >= ms; }
    DWORD Left() const {
        DWORD e = GetTickCount() - start;
        return e >= ms ? 0 : ms - e;
    }
};

class Driver {
public:
    explicit Driver(const Args& a) : a_(a), timeout_(a.Int(L"--timeout-ms", 5000)) {}

    bool HasTopSelector() const {
        return a_.Has(L"--hwnd") || a_.Has(L"--class") || a_.HasText(L"--title") ||
               a_.HasText(L"--title-contains") || a_.Has(L"--pid") || a_.Has(L"--owner");
    }
    bool HasChildSelector() const {
        return a_.Has(L"--child-class") || a_.HasText(L"--child-text") || a_.Has(L"--child-id") ||
               a_.Has(L"--child-index") || a_.Has(L"--child-path") || a_.HasText(L"--button-text") ||
               a_.Has(L"--control");
    }

    bool MatchesTop(HWND w) const {
        if (a_.Has(L"--class") && ClassOf(w) != a_.Get(L"--class")) return false;
        if (a_.HasText(L"--title") && TitleOf(w) != a_.Text(L"--title")) return false;
        if (a_.HasText(L"--title-contains") &&
            TitleOf(w).find(a_.Text(L"--title-contains")) == std::wstring::npos)
            return false;
        if (a_.Has(L"--pid")) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid != (DWORD)a_.UInt(L"--pid", 0)) return false;
        }
        if (a_.Has(L"--visible") && !IsWindowVisible(w)) return false;
        if (a_.Has(L"--owner") && GetWindow(w, GW_OWNER) != (HWND)(uintptr_t)a_.UInt(L"--owner", 0))
            return false;
        return true;
    }

    std::vector<HWND> TopWindows() const {
        std::vector<HWND> all;
        if (a_.Has(L"--hwnd")) {
            HWND w = (HWND)(uintptr_t)a_.UInt(L"--hwnd", 0);
            if (IsWindow(w) && MatchesTop(w)) all.push_back(w);
            return all;
        }
        EnumWindows(
            [](HWND w, LPARAM lp) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
                return TRUE;
            },
            (LPARAM)&all);
        std::vector<HWND> r;
        for (HWND w : all)
            if (MatchesTop(w)) r.push_back(w);
        return r;
    }

    HWND FindTop() const {
        if (!HasTopSelector()) throw Usage{"no window selector (--class, --title, --hwnd, ...)"};
        auto v = TopWindows();
        return v.empty() ? nullptr : v.front();
    }

    static std::vector<HWND> Descendants(HWND parent, bool directOnly) {
        std::vector<HWND> all;
        EnumChildWindows(
            parent,
            [](HWND w, LPARAM lp) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
                return TRUE;
            },
            (LPARAM)&all);
        if (!directOnly) return all;
        std::vector<HWND> r;
        for (HWND w : all)
            if (GetParent(w) == parent) r.push_back(w);
        return r;
    }

    HWND FindChild(HWND top) const {
        if (a_.Has(L"--child-path")) {
            HWND cur = top;
            std::wstring path = a_.Get(L"--child-path");
            size_t pos = 0;
            while (cur && pos <= path.size()) {
                size_t slash = path.find(L'/', pos);
                std::wstring step = path.substr(pos, slash == std::wstring::npos ? std::wstring::npos
                                                                                 : slash - pos);
                pos = slash == std::wstring::npos ? path.size() + 1 : slash + 1;
                std::wstring cls = step;
                int index = 0;
                size_t hash = step.find(L'#');
                if (hash != std::wstring::npos) {
                    cls = step.substr(0, hash);
                    index = _wtoi(step.c_str() + hash + 1);
                }
                HWND next = nullptr;
                int seen = 0;
                for (HWND c : Descendants(cur, true)) {
                    if (ClassOf(c) != cls) continue;
                    if (seen++ == index) {
                        next = c;
                        break;
                    }
                }
                cur = next;
            }
            return cur;
        }
        int index = (int)a_.Int(L"--child-index", 0);
        int seen = 0;
        int controlId = -1;
        if (a_.Has(L"--control") && (controlId = SettingsControlIdOf(a_.Get(L"--control"))) < 0)
            throw Usage{"no settings control " + U(a_.Get(L"--control"))};
        for (HWND c : Descendants(top, false)) {
            if (a_.Has(L"--child-class") && ClassOf(c) != a_.Get(L"--child-class")) continue;
            if (a_.Has(L"--child-visible") && !IsWindowVisible(c)) continue;
            if (a_.Has(L"--child-id") && GetDlgCtrlID(c) != (int)a_.Int(L"--child-id", 0)) continue;
            if (controlId >= 0 && GetDlgCtrlID(c) != controlId) continue;
            if (a_.HasText(L"--child-text") && TitleOf(c) != a_.Text(L"--child-text")) continue;
            if (a_.HasText(L"--button-text")) {
                std::wstring want = a_.Text(L"--button-text");
                std::wstring have = TitleOf(c);
                if (have != want && WithoutAmpersand(have) != want) continue;
            }
            if (seen++ == index) return c;
        }
        return nullptr;
    }

    // Waits for the top-level window (and the control when one is selected).
    HWND Target(bool childRequired) const {
        Deadline d(timeout_);
        for (;;) {
            HWND top = FindTop();
            if (top) {
                if (!childRequired && !HasChildSelector()) return top;
                HWND c = FindChild(top);
                if (c) return c;
            }
            if (d.Passed()) {
                if (!top) throw Failure{"window not found within " + Num(timeout_) + " ms"};
                throw Failure{"control not found within " + Num(timeout_) + " ms"};
            }
            Sleep(50);
        }
    }
    HWND TopTarget() const {
        Deadline d(timeout_);
        for (;;) {
            HWND top = FindTop();
            if (top) return top;
            if (d.Passed()) throw Failure{"window not found within " + Num(timeout_) + " ms"};
            Sleep(50);
        }
    }

    std::wstring PosText(size_t i, const char* what) const {
        if (a_.Pos().size() <= i) throw Usage{std::string("missing ") + what};
        return a_.Pos()[i];
    }

    int Run() {
        if (a_.Pos().empty()) throw Usage{"no subcommand"};
        const std::wstring cmd = a_.Pos()[0];
        UINT smto = (UINT)(timeout_ > 0 ? timeout_ : 1);

        if (cmd == L"wait-window") {
            Out(Num(HandleValue(TopTarget())));
            return 0;
        }
        if (cmd == L"wait-gone") {
            Deadline d(timeout_);
            while (FindTop()) {
                if (d.Passed()) throw Failure{"window still there after " + Num(timeout_) + " ms"};
                Sleep(50);
            }
            Out("gone");
            return 0;
        }
        if (cmd == L"wait-child" || cmd == L"find-child") {
            if (!HasChildSelector()) throw Usage{"no control selector"};
            Out(Num(HandleValue(Target(true))));
            return 0;
        }
        if (cmd == L"list-windows" || cmd == L"count-windows") {
            std::vector<HWND> v;
            if (HasTopSelector()) {
                v = TopWindows();
            } else {
                EnumWindows(
                    [](HWND w, LPARAM lp) -> BOOL {
                        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
                        return TRUE;
                    },
                    (LPARAM)&v);
            }
            if (cmd == L"count-windows") {
                Out(Num(v.size()));
                return 0;
            }
            for (HWND w : v) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                Out(Num(HandleValue(w)) + "\t" + Num(pid) + "\t" + U(ClassOf(w)) + "\t" +
                    U(TitleOf(w)) + (IsWindowVisible(w) ? "\tvisible" : "\thidden"));
            }
            return 0;
        }
        if (cmd == L"ping") {
            HWND w = TopTarget();
            DWORD t0 = GetTickCount();
            DWORD_PTR r = 0;
            if (!SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, smto, &r))
                throw Failure{"no answer within " + Num(timeout_) + " ms"};
            Out("ok " + Num(GetTickCount() - t0));
            return 0;
        }
        if (cmd == L"watch") {
            HWND w = TopTarget();
            const long long duration = a_.Int(L"--duration-ms", 1000);
            const DWORD interval = (DWORD)a_.Int(L"--interval-ms", 50);
            const long long end = fixture::NowUs() + duration * 1000;
            long long samples = 0, hung = 0, unanswered = 0, maxUs = 0;
            while (fixture::NowUs() < end) {
                ++samples;
                if (IsHungAppWindow(w)) ++hung;
                const long long t0 = fixture::NowUs();
                DWORD_PTR r = 0;
                if (!SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, smto, &r)) ++unanswered;
                maxUs = std::max(maxUs, fixture::NowUs() - t0);
                Sleep(interval);
            }
            char line[128];
            snprintf(line, sizeof line, "samples=%lld hung=%lld unanswered=%lld max_ms=%lld.%02lld",
                     samples, hung, unanswered, maxUs / 1000, maxUs % 1000 / 10);
            Out(line);
            return 0;
        }
        if (cmd == L"idle") {
            if (!HasChildSelector()) throw Usage{"no button selector"};
            HWND button = Target(true);
            Deadline d(timeout_);
            auto pushed = [&] {
                DWORD_PTR r = 0;
                if (!SendMessageTimeoutW(button, BM_GETSTATE, 0, 0, SMTO_ABORTIFHUNG, d.Left() + 1, &r))
                    throw Failure{"BM_GETSTATE got no answer"};
                return (r & BST_PUSHED) != 0;
            };
            for (WPARAM state : {TRUE, FALSE}) {
                if (!PostMessageW(button, BM_SETSTATE, state, 0)) throw Failure{"PostMessage failed"};
                while (pushed() != (state == TRUE)) {
                    if (d.Passed()) throw Failure{"still busy after " + Num(timeout_) + " ms"};
                    Sleep(20);
                }
            }
            Out("idle");
            return 0;
        }
        if (cmd == L"cp932-hex") {
            const std::string bytes = fixture::ToCodePage(PosText(1, "TEXT"), 932);
            std::string hex;
            char two[3];
            for (unsigned char c : bytes) {
                snprintf(two, sizeof two, "%02X", c);
                hex += two;
            }
            Out(hex);
            return 0;
        }
        if (cmd == L"now") {
            Out(Num((unsigned long long)fixture::NowMs()));
            return 0;
        }
        if (cmd == L"set-text" || cmd == L"type-text") {
            std::wstring text = a_.HasText(L"--text") ? a_.Text(L"--text") : PosText(1, "TEXT");
            HWND w = Target(false);
            if (cmd == L"set-text") {
                DWORD_PTR r = 0;
                if (!SendMessageTimeoutW(w, WM_SETTEXT, 0, (LPARAM)text.c_str(), SMTO_ABORTIFHUNG,
                                         smto, &r))
                    throw Failure{"WM_SETTEXT got no answer"};
                if (!r) throw Failure{"WM_SETTEXT was refused"};
            } else {
                for (wchar_t c : text) PostMessageW(w, WM_CHAR, (WPARAM)c, 1);
            }
            Out("ok");
            return 0;
        }
        if (cmd == L"get-text" || cmd == L"wait-text") {
            HWND w = Target(false);
            std::wstring text;
            if (cmd == L"get-text") {
                if (!ControlText(w, text, smto)) throw Failure{"WM_GETTEXT got no answer"};
                Out(U(text));
                return 0;
            }
            std::wstring want = a_.HasText(L"--text") ? a_.Text(L"--text") : PosText(1, "TEXT");
            Deadline d(timeout_);
            for (;;) {
                if (ControlText(w, text, 1000) && text == want) {
                    Out(U(text));
                    return 0;
                }
                if (d.Passed()) throw Failure{"text is \"" + U(text) + "\", not \"" + U(want) + "\""};
                Sleep(50);
            }
        }
        if (cmd == L"click") {
            HWND w = Target(false);
            if (a_.Has(L"--send")) {
                DWORD_PTR r = 0;
                if (!SendMessageTimeoutW(w, BM_CLICK, 0, 0, SMTO_NORMAL, smto, &r))
                    throw Failure{"BM_CLICK did not return within " + Num(timeout_) + " ms"};
            } else if (!PostMessageW(w, BM_CLICK, 0, 0)) {
                throw Failure{"PostMessage failed"};
            }
            Out("ok");
            return 0;
        }
        if (cmd == L"combo-items") {
            HWND w = HasChildSelector() ? Target(true) : nullptr;
            // The edit field of a combo box stands for the combo box itself.
            if (w && ClassOf(w) == L"Edit" && ClassOf(GetParent(w)) == L"ComboBox") w = GetParent(w);
            if (!w) {
                HWND top = TopTarget();
                for (HWND c : Descendants(top, false))
                    if (ClassOf(c) == L"ComboBox") {
                        w = c;
                        break;
                    }
                if (!w) throw Failure{"no combo box"};
            }
            DWORD_PTR count = 0;
            if (!SendMessageTimeoutW(w, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, smto, &count))
                throw Failure{"CB_GETCOUNT got no answer"};
            if ((LONG_PTR)count == CB_ERR) throw Failure{"CB_GETCOUNT failed"};
            for (DWORD_PTR i = 0; i < count; ++i) {
                DWORD_PTR len = 0;
                SendMessageTimeoutW(w, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, smto, &len);
                if ((LONG_PTR)len == CB_ERR) len = 0;
                std::vector<wchar_t> buf(len + 256, L'\0');
                DWORD_PTR r = 0;
                SendMessageTimeoutW(w, CB_GETLBTEXT, i, (LPARAM)buf.data(), SMTO_ABORTIFHUNG, smto,
                                    &r);
                Out(U(buf.data()));
            }
            return 0;
        }
        if (cmd == L"combo-select") {
            HWND w = Target(true);
            long long index = a_.Int(L"--index", -2);
            if (index < -1) throw Usage{"--index N is needed"};
            DWORD_PTR r = 0;
            SendMessageTimeoutW(w, CB_SETCURSEL, (WPARAM)index, 0, SMTO_ABORTIFHUNG, smto, &r);
            PostMessageW(GetParent(w), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(w), CBN_SELCHANGE), (LPARAM)w);
            Out("ok");
            return 0;
        }
        if (cmd == L"close") {
            HWND w = TopTarget();
            PostMessageW(w, WM_CLOSE, 0, 0);
            Out("ok");
            return 0;
        }
        if (cmd == L"post" || cmd == L"send") {
            HWND w = Target(false);
            UINT msg = (UINT)a_.UInt(L"--msg", 0);
            WPARAM wp = (WPARAM)a_.UInt(L"--wparam", 0);
            LPARAM lp = (LPARAM)a_.Int(L"--lparam", 0);
            if (cmd == L"post") {
                if (!PostMessageW(w, msg, wp, lp)) throw Failure{"PostMessage failed"};
                Out("ok");
            } else {
                DWORD_PTR r = 0;
                if (!SendMessageTimeoutW(w, msg, wp, lp, SMTO_ABORTIFHUNG, smto, &r))
                    throw Failure{"no answer"};
                Out(Num((unsigned long long)r));
            }
            return 0;
        }
        if (cmd == L"command") {
            HWND w = TopTarget();
            PostMessageW(w, WM_COMMAND, (WPARAM)a_.UInt(L"--id", 0), 0);
            Out("ok");
            return 0;
        }
        if (cmd == L"key") return Key();
        if (cmd == L"mouse") return Mouse();
        if (cmd == L"offset-of") {
            if (!HasChildSelector()) throw Usage{"no control selector"};
            HWND c = Target(true);
            HWND top = GetAncestor(c, GA_ROOT);
            RECT rt, rc;
            GetWindowRect(top, &rt);
            GetWindowRect(c, &rc);
            int x = (rc.left + rc.right) / 2 - rt.left;
            int y = (rc.top + rc.bottom) / 2 - rt.top;
            Out(Num(x) + " " + Num(y));
            return 0;
        }
        if (cmd == L"rect") {
            HWND w = Target(false);
            RECT r;
            GetWindowRect(w, &r);
            Out(std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                std::to_string(r.right) + " " + std::to_string(r.bottom));
            return 0;
        }
        if (cmd == L"move") {
            HWND w = TopTarget();
            RECT r;
            GetWindowRect(w, &r);
            int x = (int)a_.Int(L"--x", r.left), y = (int)a_.Int(L"--y", r.top);
            int cw = (int)a_.Int(L"--w", r.right - r.left), ch = (int)a_.Int(L"--h", r.bottom - r.top);
            if (!SetWindowPos(w, nullptr, x, y, cw, ch, SWP_NOZORDER | SWP_NOACTIVATE))
                throw Failure{"SetWindowPos failed"};
            GetWindowRect(w, &r);
            Out(std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                std::to_string(r.right) + " " + std::to_string(r.bottom));
            return 0;
        }
        if (cmd == L"foreground") {
            HWND w = GetForegroundWindow();
            Out(Num(HandleValue(w)) + "\t" + U(ClassOf(w)) + "\t" + U(TitleOf(w)));
            return 0;
        }
        if (cmd == L"set-foreground") {
            HWND w = TopTarget();
            if (!SetForegroundWindow(w)) throw Failure{"SetForegroundWindow failed"};
            Out("ok");
            return 0;
        }
        if (cmd == L"wait-foreground") {
            Deadline d(timeout_);
            for (;;) {
                HWND f = GetForegroundWindow();
                if (f && MatchesTop(f) && (!a_.Has(L"--hwnd") ||
                                           f == (HWND)(uintptr_t)a_.UInt(L"--hwnd", 0))) {
                    Out(Num(HandleValue(f)));
                    return 0;
                }
                if (d.Passed())
                    throw Failure{"foreground is " + U(ClassOf(f)) + " \"" + U(TitleOf(f)) + "\""};
                Sleep(50);
            }
        }
        if (cmd == L"screenshot") return Screenshot();
        if (cmd == L"clipboard-get") return ClipboardGet();
        if (cmd == L"clipboard-set") return ClipboardSet();
        if (cmd == L"info") return Info();
        if (cmd == L"tab-select") return TabSelect();
        if (cmd == L"check") return Check();
        if (cmd == L"list-items") return ListItems();
        if (cmd == L"list-select" || cmd == L"list-click") return ListSelect(cmd == L"list-click");
        if (cmd == L"msgbox") return MsgBox();
        if (cmd == L"lv-items") return ListViewItems();
        if (cmd == L"lv-click") return ListViewClick();
        if (cmd == L"lv-rows") return ListViewRows();
        if (cmd == L"lv-columns") return ListViewColumns();
        if (cmd == L"drag") return Drag();
        throw Usage{"unknown subcommand " + U(cmd)};
    }

    int Key() {
        UINT vk = (UINT)a_.UInt(L"--vk", 0);
        if (!vk) throw Usage{"--vk is needed"};
        std::wstring mods = a_.Get(L"--mods");
        std::vector<WORD> modKeys;
        if (mods.find(L"ctrl") != std::wstring::npos) modKeys.push_back(VK_CONTROL);
        if (mods.find(L"shift") != std::wstring::npos) modKeys.push_back(VK_SHIFT);
        if (mods.find(L"alt") != std::wstring::npos) modKeys.push_back(VK_MENU);
        bool down = !a_.Has(L"--up"), up = !a_.Has(L"--down");
        std::vector<INPUT> in;
        auto push = [&](WORD k, bool release) {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = k;
            i.ki.wScan = (WORD)MapVirtualKeyW(k, 0);
            i.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
            in.push_back(i);
        };
        if (down) {
            for (WORD m : modKeys) push(m, false);
            push((WORD)vk, false);
        }
        if (up) {
            push((WORD)vk, true);
            for (auto it = modKeys.rbegin(); it != modKeys.rend(); ++it) push(*it, true);
        }
        UINT sent = SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
        if (sent != in.size()) throw Failure{"SendInput sent " + Num(sent) + " of " + Num(in.size())};
        Out("ok");
        return 0;
    }

    int Mouse() {
        int x = (int)a_.Int(L"--x", 0), y = (int)a_.Int(L"--y", 0);
        if (HasTopSelector()) {
            POINT p = ClientPoint(Target(false));
            x = p.x, y = p.y;
        }
        std::wstring b = a_.Get(L"--button", L"left");
        int clicks = (int)a_.Int(L"--clicks", 1);
        DWORD downFlag = MOUSEEVENTF_LEFTDOWN, upFlag = MOUSEEVENTF_LEFTUP;
        if (b == L"middle") downFlag = MOUSEEVENTF_MIDDLEDOWN, upFlag = MOUSEEVENTF_MIDDLEUP;
        if (b == L"right") downFlag = MOUSEEVENTF_RIGHTDOWN, upFlag = MOUSEEVENTF_RIGHTUP;
        SetCursorPos(x, y);
        for (int i = 0; i < clicks; ++i) {
            mouse_event(downFlag, 0, 0, 0, 0);
            mouse_event(upFlag, 0, 0, 0, 0);
        }
        Out("ok");
        return 0;
    }

    // A client point of W on the screen: --x/--y, or the centre of its client area.
    POINT ClientPoint(HWND w) const {
        RECT rc;
        GetClientRect(w, &rc);
        POINT p = {(LONG)a_.Int(L"--x", rc.right / 2), (LONG)a_.Int(L"--y", rc.bottom / 2)};
        ClientToScreen(w, &p);
        return p;
    }

    static void Click(POINT p) {
        SetCursorPos(p.x, p.y);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    }

    DWORD_PTR SendOrFail(HWND w, UINT msg, WPARAM wp, LPARAM lp) const {
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutW(w, msg, wp, lp, SMTO_ABORTIFHUNG, (UINT)(timeout_ > 0 ? timeout_ : 1),
                                 &r))
            throw Failure{"message 0x" + Num(msg) + " got no answer"};
        return r;
    }

    // The first descendant of class CLS when no control is selected.
    HWND ControlOfClass(const wchar_t* cls) const {
        if (HasChildSelector()) return Target(true);
        HWND top = TopTarget();
        for (HWND c : Descendants(top, false))
            if (ClassOf(c) == cls) return c;
        throw Failure{"no " + U(cls) + " control"};
    }

    int Info() {
        HWND w = Target(false);
        char buf[160];
        snprintf(buf, sizeof buf, "id=%d visible=%d enabled=%d style=0x%08lX exstyle=0x%08lX class=",
                 GetDlgCtrlID(w), IsWindowVisible(w) ? 1 : 0, IsWindowEnabled(w) ? 1 : 0,
                 (unsigned long)GetWindowLongW(w, GWL_STYLE),
                 (unsigned long)GetWindowLongW(w, GWL_EXSTYLE));
        Out(buf + U(ClassOf(w)));
        return 0;
    }

    // Memory in the address space of the process owning W, for control messages that take a
    // pointer but are not marshalled across processes (tab control and list view messages).
    class RemoteMemory {
    public:
        RemoteMemory(HWND w, size_t size) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
            if (process_)
                mem_ = (char*)VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE,
                                             PAGE_READWRITE);
            if (!mem_) throw Failure{"no memory in the control's process"};
        }
        ~RemoteMemory() {
            if (mem_) VirtualFreeEx(process_, mem_, 0, MEM_RELEASE);
            if (process_) CloseHandle(process_);
        }
        char* At(size_t offset = 0) const { return mem_ + offset; }
        bool Write(const void* p, size_t n, size_t offset = 0) const {
            return WriteProcessMemory(process_, mem_ + offset, p, n, nullptr) != FALSE;
        }
        bool Read(void* p, size_t n, size_t offset = 0) const {
            return ReadProcessMemory(process_, mem_ + offset, p, n, nullptr) != FALSE;
        }

    private:
        HANDLE process_ = nullptr;
        char* mem_ = nullptr;
    };

    // A rectangle that a control writes through its lParam (RECT.left may carry a code in).
    bool RemoteRect(HWND w, UINT msg, WPARAM wp, RECT& r) const {
        RemoteMemory mem(w, sizeof r);
        return mem.Write(&r, sizeof r) && SendOrFail(w, msg, wp, (LPARAM)mem.At()) &&
               mem.Read(&r, sizeof r);
    }

    int TabSelect() {
        HWND tab = ControlOfClass(L"SysTabControl32");
        int index = (int)a_.Int(L"--index", -1);
        RECT r = {};
        if (index < 0 || !RemoteRect(tab, TCM_GETITEMRECT, (WPARAM)index, r))
            throw Failure{"no tab " + Num(index)};
        // Tabs that do not fit in the row are scrolled into view with the arrows, as by hand.
        HWND arrows = nullptr;
        for (HWND c : Descendants(tab, true))
            if (ClassOf(c) == L"msctls_updown32" && IsWindowVisible(c)) arrows = c;
        for (int i = 0; arrows && i < 20; ++i) {
            RECT ar, tr;
            GetWindowRect(arrows, &ar);
            MapWindowPoints(nullptr, tab, (POINT*)&ar, 2);
            GetClientRect(tab, &tr);
            bool right = r.right > ar.left, left = r.left < tr.left;
            if (!right && !left) break;
            POINT p = {right ? ar.right - 4 : ar.left + 4, (ar.top + ar.bottom) / 2};
            ClientToScreen(tab, &p);
            Click(p);
            Sleep(100);
            RemoteRect(tab, TCM_GETITEMRECT, (WPARAM)index, r = RECT{});
        }
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(tab, &p);
        Click(p);
        Deadline d(timeout_);
        while ((int)SendOrFail(tab, TCM_GETCURSEL, 0, 0) != index) {
            if (d.Passed()) throw Failure{"tab " + Num(index) + " is not shown after the click"};
            Sleep(50);
        }
        Out("ok");
        return 0;
    }

    int Check() {
        HWND w = Target(true);
        int want = (int)a_.Int(L"--state", -1);
        if (want != 0 && want != 1) throw Usage{"--state 0|1 is needed"};
        for (int i = 0; i < 2 && (int)SendOrFail(w, BM_GETCHECK, 0, 0) != want; ++i)
            SendOrFail(w, BM_CLICK, 0, 0);
        if ((int)SendOrFail(w, BM_GETCHECK, 0, 0) != want) throw Failure{"the check box did not change"};
        Out("ok");
        return 0;
    }

    int ListItems() {
        HWND w = Target(true);
        LONG_PTR count = (LONG_PTR)SendOrFail(w, LB_GETCOUNT, 0, 0);
        for (LONG_PTR i = 0; i < count; ++i) {
            LONG_PTR len = (LONG_PTR)SendOrFail(w, LB_GETTEXTLEN, (WPARAM)i, 0);
            std::vector<wchar_t> buf((len < 0 ? 0 : len) + 256, L'\0');
            SendOrFail(w, LB_GETTEXT, (WPARAM)i, (LPARAM)buf.data());
            Out(U(buf.data()));
        }
        return 0;
    }

    int ListSelect(bool clickOnly) {
        HWND w = Target(true);
        int index = (int)a_.Int(L"--index", -1);
        RECT r = {};
        // LB_GETITEMRECT is marshalled like other list box messages: a local buffer will do.
        if (index < 0 || (LONG_PTR)SendOrFail(w, LB_GETITEMRECT, (WPARAM)index, (LPARAM)&r) == LB_ERR)
            throw Failure{"no row " + Num(index)};
        POINT p = {clickOnly ? r.left + (LONG)a_.Int(L"--x", 8) : (r.left + r.right) / 2,
                   (r.top + r.bottom) / 2};
        ClientToScreen(w, &p);
        Click(p);
        Deadline d(clickOnly ? 0 : timeout_);
        if (clickOnly) {
            Out("ok");
            return 0;
        }
        while ((int)SendOrFail(w, LB_GETCURSEL, 0, 0) != index) {
            if (d.Passed()) throw Failure{"row " + Num(index) + " is not selected after the click"};
            Sleep(50);
        }
        Out("ok");
        return 0;
    }

    // Rows of a list view with check boxes: "1<TAB>text" for a checked row, "0<TAB>text" else.
    int ListViewItems() {
        HWND w = Target(true);
        LONG_PTR count = (LONG_PTR)SendOrFail(w, LVM_GETITEMCOUNT, 0, 0);
        const int chars = 512;
        RemoteMemory mem(w, sizeof(LVITEMW) + chars * sizeof(wchar_t));
        for (LONG_PTR i = 0; i < count; ++i) {
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = (int)i;
            item.pszText = (LPWSTR)mem.At(sizeof item);
            item.cchTextMax = chars;
            std::vector<wchar_t> text(chars + 1, L'\0');
            mem.Write(&item, sizeof item);
            SendOrFail(w, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)mem.At());
            mem.Read(text.data(), chars * sizeof(wchar_t), sizeof item);
            UINT state = (UINT)SendOrFail(w, LVM_GETITEMSTATE, (WPARAM)i, LVIS_STATEIMAGEMASK);
            Out(std::string(((state >> 12) == 2) ? "1" : "0") + "\t" + U(text.data()));
        }
        return 0;
    }

    // A list view's column count, from its header control (a handle: no buffer needed).
    int ListViewColumnCount(HWND w) const {
        HWND header = (HWND)SendOrFail(w, LVM_GETHEADER, 0, 0);
        if (!header) throw Failure{"the list view has no header"};
        return (int)(LONG_PTR)SendOrFail(header, HDM_GETITEMCOUNT, 0, 0);
    }

    // The text of one cell of a list view, read through a buffer in the list view's process.
    std::wstring ListViewCell(HWND w, const RemoteMemory& mem, int row, int column) const {
        const int chars = 512;
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = column;
        item.pszText = (LPWSTR)mem.At(sizeof item);
        item.cchTextMax = chars;
        std::vector<wchar_t> text(chars + 1, L'\0');
        mem.Write(&item, sizeof item);
        mem.Write(text.data(), sizeof(wchar_t), sizeof item);  // an empty cell reads empty
        SendOrFail(w, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)mem.At());
        mem.Read(text.data(), chars * sizeof(wchar_t), sizeof item);
        return text.data();
    }

    int ListViewRows() {
        HWND w = ControlOfClass(WC_LISTVIEWW);
        const int columns = ListViewColumnCount(w);
        const LONG_PTR count = (LONG_PTR)SendOrFail(w, LVM_GETITEMCOUNT, 0, 0);
        RemoteMemory mem(w, sizeof(LVITEMW) + 513 * sizeof(wchar_t));
        for (LONG_PTR i = 0; i < count; ++i) {
            std::wstring line;
            for (int c = 0; c < columns; ++c) {
                if (c > 0) line += L'\t';
                line += ListViewCell(w, mem, (int)i, c);
            }
            Out(U(line));
        }
        return 0;
    }

    int ListViewColumns() {
        HWND w = ControlOfClass(WC_LISTVIEWW);
        const int columns = ListViewColumnCount(w);
        const int chars = 256;
        RemoteMemory mem(w, sizeof(LVCOLUMNW) + (chars + 1) * sizeof(wchar_t));
        for (int c = 0; c < columns; ++c) {
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT;
            column.pszText = (LPWSTR)mem.At(sizeof column);
            column.cchTextMax = chars;
            std::vector<wchar_t> text(chars + 1, L'\0');
            mem.Write(&column, sizeof column);
            mem.Write(text.data(), sizeof(wchar_t), sizeof column);
            if (!SendOrFail(w, LVM_GETCOLUMNW, (WPARAM)c, (LPARAM)mem.At()))
                throw Failure{"no column " + Num(c)};
            mem.Read(text.data(), chars * sizeof(wchar_t), sizeof column);
            Out(U(text.data()));
        }
        return 0;
    }

    // A real click on row N of a list view, DX pixels from the row's left (its check box).
    int ListViewClick() {
        HWND w = Target(true);
        int index = (int)a_.Int(L"--index", -1);
        RECT r = {};
        r.left = LVIR_BOUNDS;
        if (index < 0 || !RemoteRect(w, LVM_GETITEMRECT, (WPARAM)index, r))
            throw Failure{"no row " + Num(index)};
        POINT p = {r.left + (LONG)a_.Int(L"--x", 8), (r.top + r.bottom) / 2};
        ClientToScreen(w, &p);
        Click(p);
        Out("ok");
        return 0;
    }

    int MsgBox() {
        Deadline d(timeout_);
        HWND box = nullptr;
        while (!box) {
            for (HWND w : TopWindowsOfClass(L"#32770"))
                if (IsWindowVisible(w) && MatchesTop(w)) box = w;
            if (box) break;
            if (d.Passed()) throw Failure{"no message box within " + Num(timeout_) + " ms"};
            Sleep(50);
        }
        std::wstring text;
        HWND label = nullptr;
        for (HWND c : Descendants(box, true))
            if (GetDlgCtrlID(c) == 0xFFFF && ClassOf(c) == L"Static") label = c;
        if (label) ControlText(label, text, 1000);
        Out(U(text));
        std::wstring answer = a_.Get(L"--answer");
        int id = answer == L"ok" ? IDOK : answer == L"cancel" ? IDCANCEL : answer == L"yes" ? IDYES
                 : answer == L"no" ? IDNO : 0;
        if (!answer.empty() && !id) throw Usage{"--answer ok|cancel|yes|no"};
        if (id) PostMessageW(box, WM_COMMAND, (WPARAM)id, 0);
        return 0;
    }

    static std::vector<HWND> TopWindowsOfClass(const wchar_t* cls) {
        std::vector<HWND> r;
        for (HWND w = FindWindowExW(nullptr, nullptr, cls, nullptr); w;
             w = FindWindowExW(nullptr, w, cls, nullptr))
            r.push_back(w);
        return r;
    }

    // Synthesized mouse input in absolute coordinates, as a hand on the mouse makes it.
    static void MouseInput(POINT p, DWORD flags) {
        int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = (LONG)(((long long)p.x * 65536 + cx - 1) / cx);
        in.mi.dy = (LONG)(((long long)p.y * 65536 + cy - 1) / cy);
        in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
        SendInput(1, &in, sizeof in);
    }

    int Drag() {
        HWND from = Target(false);
        POINT a = ClientPoint(from), b;
        if (a_.Has(L"--to-hwnd")) {
            HWND to = (HWND)(uintptr_t)a_.UInt(L"--to-hwnd", 0);
            RECT r;
            if (!GetWindowRect(to, &r)) throw Failure{"no window --to-hwnd"};
            b = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        } else {
            b = {(LONG)a_.Int(L"--to-x", -1), (LONG)a_.Int(L"--to-y", -1)};
            if (b.x < 0 || b.y < 0) throw Usage{"--to-hwnd H or --to-x X --to-y Y is needed"};
        }
        int steps = (int)a_.Int(L"--steps", 20), stepMs = (int)a_.Int(L"--step-ms", 15);
        MouseInput(a, 0);
        Sleep(stepMs);
        MouseInput(a, MOUSEEVENTF_LEFTDOWN);
        Sleep(stepMs * 2);
        for (int i = 1; i <= steps; ++i) {
            POINT p = {a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps};
            MouseInput(p, 0);
            Sleep(stepMs);
        }
        Sleep((DWORD)a_.Int(L"--hold-ms", 100));
        MouseInput(b, MOUSEEVENTF_LEFTUP);
        POINT at;
        GetCursorPos(&at);
        Out(std::to_string(at.x) + " " + std::to_string(at.y));
        return 0;
    }

    int Screenshot() {
        std::wstring out = a_.Get(L"--out");
        if (out.empty()) throw Usage{"--out FILE.bmp is needed"};
        RECT r;
        if (a_.Has(L"--root")) {
            r.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
            r.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
            r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
            r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
        } else {
            HWND w = Target(false);
            GetWindowRect(w, &r);
            int m = (int)a_.Int(L"--margin", 0);
            InflateRect(&r, m, m);
        }
        int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0) throw Failure{"empty rectangle"};
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = h;  // bottom-up, as a BMP file stores it
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
        GdiFlush();
        DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
        DWORD size = stride * (DWORD)h;
        BITMAPFILEHEADER fh = {};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + size;
        HANDLE f = CreateFileW(fixture::ToWindowsPath(out).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        bool ok = f != INVALID_HANDLE_VALUE;
        if (ok) {
            DWORD n;
            ok = WriteFile(f, &fh, sizeof fh, &n, nullptr) &&
                 WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &n, nullptr) &&
                 WriteFile(f, bits, size, &n, nullptr);
            CloseHandle(f);
        }
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
        if (!ok) throw Failure{"cannot write " + U(out)};
        Out(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(w) + "x" +
            std::to_string(h));
        return 0;
    }

    int ClipboardGet() {
        Deadline d(timeout_);
        while (!OpenClipboard(nullptr)) {
            if (d.Passed()) throw Failure{"cannot open the clipboard"};
            Sleep(20);
        }
        std::wstring text;
        HANDLE h = GetClipboardData(CF_UNICODETEXT);
        if (h) {
            const wchar_t* p = (const wchar_t*)GlobalLock(h);
            if (p) text = p;
            GlobalUnlock(h);
        }
        CloseClipboard();
        if (!h) throw Failure{"no text on the clipboard"};
        Out(U(text));
        return 0;
    }

    int ClipboardSet() {
        std::wstring text = a_.HasText(L"--text") ? a_.Text(L"--text") : PosText(1, "TEXT");
        // A window owns the data, so that it can be handed out while we keep running.
        HWND owner = CreateWindowExW(0, L"STATIC", L"e2e clipboard owner", 0, 0, 0, 0, 0,
                                     HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
        Deadline d(timeout_);
        while (!OpenClipboard(owner)) {
            if (d.Passed()) throw Failure{"cannot open the clipboard"};
            Sleep(20);
        }
        EmptyClipboard();
        size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes);
        memcpy(GlobalLock(g), text.c_str(), bytes);
        GlobalUnlock(g);
        bool ok = SetClipboardData(CF_UNICODETEXT, g) != nullptr;
        CloseClipboard();
        if (!ok) throw Failure{"SetClipboardData failed"};
        Out("ok");
        // Keep pumping for a while: other processes may need the owner to hand the data out.
        Deadline hold(a_.Int(L"--hold-ms", 0));
        MSG m;
        while (!hold.Passed()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, hold.Left(), QS_ALLINPUT);
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
        DestroyWindow(owner);
        return 0;
    }

private:
    const Args& a_;
    long long timeout_;
};

// The harness tells a driver that never started from one that failed without a word: when
// E2E_DRV_STARTED names a file, the driver creates it before anything else.
void MarkStarted() {
    wchar_t mark[1024];
    const DWORD n = GetEnvironmentVariableW(L"E2E_DRV_STARTED", mark, 1024);
    if (n == 0 || n >= 1024) return;
    const HANDLE h = CreateFileW(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

}  // namespace

int main() {
    MarkStarted();
    try {
        Args args;
        Driver d(args);
        return d.Run();
    } catch (const Usage& u) {
        Err("usage: " + u.what);
        return 64;
    } catch (const Failure& f) {
        Err(f.what);
        return 1;
    }
}
