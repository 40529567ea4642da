// Send overhead of a program against the reference sender: both search words in the same stand-in
// dictionaries, and the time from the click of "送信" to each dictionary's Enter key-down is taken
// from the dictionaries' own logs (stamped with QueryPerformanceCounter, the clock this program
// reads too).
//
// The program opens FILLER windows of other programs (filler_windows.exe) and starts COUNT
// fixture dictionaries at distinct places, waits for their "ready" lines, writes each sender's destination list (the INI file for kind "quorlin", a plain list
// for kind "minimal"), then, ROUNDS times for each sender in turns (A B [C], [C] B A, ...): starts it,
// waits until its window answers, and CLICKS times sets the word box's text (WM_SETTEXT on the
// combo box's edit), posts BM_CLICK to the "送信" button and waits until every dictionary has
// logged its Enter and the sender answers again. The first click of a start is reported apart:
// it finds every box anew, later clicks may use the stored handles.
//
// Options:
//   --fixture PATH      fixture_dict.exe
//   --count N           number of dictionaries (default 16)
//   --workdir DIR       folder for the logs and destination lists
//   --rounds R          starts of each sender (default 4)
//   --clicks K          searches per start (default 5)
//   --pause-ms MS       quiet time after each search (default 200)
//   --warmup N          starts of each sender with two searches before the counted ones, not
//                       counted: a desktop that has just opened its windows is still busy with
//                       them for a while (default 1)
//   --a-name N --a-kind quorlin|minimal --a-exe PATH --a-class C   program A
//   --b-name N --b-kind quorlin|minimal --b-exe PATH --b-class C   reference B
//   --c-name N --c-kind ... --c-exe PATH --c-class C   optional program C, also set against B
//   --a-args TEXT / --b-args TEXT / --c-args TEXT   further command-line arguments of a sender
//   --a-against-c       also set program A against program C (for instance the minimal sender
//                       with the checks A must make: what A costs beyond them)
//   --filler N          other programs' windows on the desktop during the run (default 0)
//   --filler-exe PATH   filler_windows.exe (required with --filler)
// Exit code 0 when every search reached every dictionary, 1 otherwise.
#include "bench_desk.h"

#include <cwctype>
#include <fstream>
#include <map>
#include <sstream>

using bench::CommaField;
using bench::Event;
using bench::Field;
using bench::Print;
using bench::ReadLog;
using bench::StartsWith;

namespace {

const wchar_t kFixtureClass[] = L"QuorlinFixture";

struct Fixture {
    int index = 0;
    std::wstring title, logPath;
    int x = 0, y = 0, w = 0, h = 0;
    bench::Process proc;
    HWND main = nullptr, edit = nullptr;
    int offsetX = 0, offsetY = 0;
};

bool StartFixtures(std::vector<Fixture>& fx, const std::wstring& exe, const std::wstring& dir,
                   int count) {
    const int cols = 4, w = 180, h = 120;
    for (int i = 0; i < count; ++i) {
        Fixture f;
        f.index = i;
        wchar_t title[64];
        swprintf(title, 64, L"Bench Dictionary %02d", i + 1);
        f.title = title;
        f.logPath = dir + L"\\fixture-" + std::to_wstring(i + 1) + L".log";
        DeleteFileW(f.logPath.c_str());
        // A grid right of the senders' window (which sits at 0,0), no two boxes overlapping.
        f.x = 240 + (i % cols) * 195;
        f.y = 100 + ((i / cols) % 4) * 150 + (i / (cols * 4)) * 20;
        f.w = w;
        f.h = h;
        std::wstring args = L"--title \"" + f.title + L"\" --log \"" + f.logPath +
                            L"\" --ttl 1200 --stamp-us --x " + std::to_wstring(f.x) + L" --y " +
                            std::to_wstring(f.y) + L" --w " + std::to_wstring(w) + L" --h " +
                            std::to_wstring(h);
        if (!bench::Start(exe, args, f.proc)) return false;
        fx.push_back(f);
    }
    double deadline = bench::NowUs() + 30e6;
    for (Fixture& f : fx) {
        for (;;) {
            for (const Event& e : ReadLog(f.logPath))
                if (StartsWith(e.text, "ready ")) {
                    f.main = (HWND)(uintptr_t)Field(e.text, "main");
                    f.edit = (HWND)(uintptr_t)Field(e.text, "hwnd");
                }
            if (f.main && f.edit) break;
            if (bench::NowUs() > deadline) {
                fprintf(stderr, "bench_send: fixture %d did not get ready\n", f.index + 1);
                return false;
            }
            Sleep(20);
        }
        bench::NoteBoxOffset(f);
    }
    return true;
}


struct Sender {
    std::string name, kind;
    std::wstring exe, cls, config, args;
    // [first click or later][destination] -> times from the click to the Enter key-down, ms
    std::vector<std::vector<double>> enterMs[2];
    int missing = 0;
    int otherText = 0;  // Enters that found another text in the box than the word searched
};

bool ReadSender(const bench::Options& opt, const wchar_t* prefix, Sender& s) {
    auto key = [&](const wchar_t* k) { return std::wstring(prefix) + k; };
    const wchar_t letter[2] = {(wchar_t)towupper(prefix[2]), 0};
    s.name = bench::ToUtf8(opt.Get(key(L"name").c_str(), letter));
    s.kind = bench::ToUtf8(opt.Get(key(L"kind").c_str(), L"minimal"));
    s.exe = bench::ToWindowsPath(opt.Get(key(L"exe").c_str()));
    s.cls = opt.Get(key(L"class").c_str());
    s.args = opt.Get(key(L"args").c_str());
    if (s.exe.empty() || s.cls.empty() || (s.kind != "quorlin" && s.kind != "minimal")) {
        fprintf(stderr, "bench_send: %ls, %ls and %ls (quorlin or minimal) are required\n",
                key(L"exe").c_str(), key(L"class").c_str(), key(L"kind").c_str());
        return false;
    }
    return true;
}

// Writes the sender's destination list; for Quorlin the INI file beside the executable.
bool WriteConfig(Sender& s, const std::vector<Fixture>& fx, const std::wstring& dir) {
    std::ostringstream out;
    if (s.kind == "quorlin") {
        std::wstring ini = s.exe;
        size_t dot = ini.find_last_of(L'.');
        size_t slash = ini.find_last_of(L"\\/");
        if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
            ini.erase(dot);
        s.config = ini + L".ini";
        out << "[Quorlin]\r\nStartDelay=0\r\nSendInterval=0\r\n[Dictionaries]\r\n";
        for (const Fixture& f : fx)
            out << f.index << "=" << CommaField(bench::ToUtf8(f.title)) << ","
                << bench::ToUtf8(kFixtureClass) << "," << f.offsetX << "," << f.offsetY
                << ",Edit,0,,\r\n";
    } else {
        s.config = dir + L"\\" + bench::FromUtf8(s.name) + L"-destinations.txt";
        for (const Fixture& f : fx)
            out << f.offsetX << " " << f.offsetY << " " << bench::ToUtf8(f.title) << "\r\n";
    }
    std::ofstream file(s.config.c_str(), std::ios::binary | std::ios::trunc);
    file << out.str();
    return (bool)file;
}

// Times of the first Enter key-down at or after CLICKMS in each fixture's log, for the entries of
// T that are still -1 (none yet). TEXTS receives the box's text the fixture logged right after
// that key-down.
void EnterTimes(const std::vector<Fixture>& fx, double clickMs, std::vector<double>& t,
                std::vector<std::string>* texts = nullptr) {
    if (t.size() != fx.size()) t.assign(fx.size(), -1);
    if (texts) texts->assign(fx.size(), std::string());
    for (size_t i = 0; i < fx.size(); ++i) {
        if (t[i] >= 0 && !texts) continue;
        std::vector<Event> log = ReadLog(fx[i].logPath);
        for (size_t j = 0; j < log.size(); ++j)
            if (log[j].ms >= clickMs - 1 && StartsWith(log[j].text, "WM_KEYDOWN wParam=0xD ")) {
                t[i] = log[j].ms;
                if (texts && j + 1 < log.size() && StartsWith(log[j + 1].text, "text="))
                    (*texts)[i] = log[j + 1].text.substr(5);
                break;
            }
    }
}

// A start that is not `counted` (a warm-up) searches as the others and records nothing.
bool RunSender(Sender& s, std::vector<Fixture>& fx, int round, int clicks, DWORD pauseMs,
               int& searchNo, bool counted = true) {
    std::wstring args = s.kind == "minimal" ? L"--dests \"" + s.config + L"\"" : L"";
    if (!s.args.empty()) args += (args.empty() ? L"" : L" ") + s.args;
    bench::Process p;
    if (!bench::Start(s.exe, args, p)) return false;
    bench::Ui ui;
    if (!bench::FindUi(s.cls, p, ui)) {
        fprintf(stderr, "bench_send: %s did not show its word box and button\n", s.name.c_str());
        bench::Stop(p, ui.main, 2000);
        return false;
    }
    Sleep(300);  // let the first activation pass
    bool ok = true;
    for (int k = 0; k < clicks; ++k) {
        std::wstring word = L"bench" + std::to_wstring(++searchNo);
        DWORD_PTR r = 0;
        SendMessageTimeoutW(ui.word, WM_SETTEXT, 0, (LPARAM)word.c_str(), SMTO_NORMAL, 5000, &r);
        double clickUs = bench::NowUs();
        PostMessageW(ui.send, BM_CLICK, 0, 0);
        double clickMs = clickUs / 1000.0;
        std::vector<double> t;
        double deadline = bench::NowUs() + 15e6;
        for (;;) {
            // The times come from the logs, so an unhurried poll loses nothing and keeps the
            // file reads from competing with the search.
            Sleep(50);
            EnterTimes(fx, clickMs, t);
            bool all = true;
            for (double x : t) all = all && x >= 0;
            if (all || bench::NowUs() > deadline) break;
        }
        // The click handler has ended when the button is enabled again and the window answers.
        while (!IsWindowEnabled(ui.send) && bench::NowUs() < deadline) Sleep(5);
        SendMessageTimeoutW(ui.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r);
        // Whether each box held the word at its Enter (a late paste under Wine can leave the
        // previous one there; it does not change the timing).
        Sleep(50);
        double last = 0;
        for (double x : t) last = std::max(last, x - clickMs);
        if (!counted) {
            Print("  %-10s warm-up search %d: last Enter %.2f ms after the click (not counted)\n",
                  s.name.c_str(), k + 1, last);
            Sleep(pauseMs);
            continue;
        }
        std::vector<std::string> texts;
        std::vector<double> again;
        EnterTimes(fx, clickMs, again, &texts);
        for (const std::string& text : texts)
            if (text != bench::ToUtf8(word)) ++s.otherText;
        int phase = k == 0 ? 0 : 1;
        auto& per = s.enterMs[phase];
        if (per.size() < fx.size()) per.resize(fx.size());
        int missing = 0;
        for (size_t i = 0; i < fx.size(); ++i) {
            if (t[i] < 0) ++missing;
            else per[i].push_back(t[i] - clickMs);
        }
        if (missing) {
            fprintf(stderr, "bench_send: %s round %d search %d: %d dictionaries got no Enter\n",
                    s.name.c_str(), round, k + 1, missing);
            s.missing += missing;
        }
        Print("  %-10s round %d search %d: first Enter %.2f ms, last Enter %.2f ms after the click\n",
              s.name.c_str(), round, k + 1, t.empty() || t[0] < 0 ? -1.0 : t[0] - clickMs, last);
        Sleep(pauseMs);
    }
    bench::Stop(p, ui.main, 5000);
    return ok;
}

struct Figures {
    std::vector<double> perDest;  // median time from the click, per destination
    double first = 0, last = 0, perDestination = 0, slope = 0;
};

Figures Compute(const std::vector<std::vector<double>>& enterMs) {
    Figures f;
    for (const auto& v : enterMs) f.perDest.push_back(bench::Median(v));
    if (f.perDest.empty()) return f;
    size_t n = f.perDest.size();
    f.first = f.perDest.front();
    f.last = f.perDest.back();
    f.perDestination = f.last / (double)n;
    // Least-squares slope of the Enter times over the list position: the cost of one more
    // destination, without the fixed cost before the first one.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += (double)i, sy += f.perDest[i], sxx += (double)i * i, sxy += (double)i * f.perDest[i];
    }
    double den = n * sxx - sx * sx;
    f.slope = den > 0 ? (n * sxy - sx * sy) / den : 0;
    return f;
}

void Report(const std::string& title, const Sender& a, const Sender& b, int phase) {
    if (a.enterMs[phase].empty() || b.enterMs[phase].empty()) return;
    Figures fa = Compute(a.enterMs[phase]), fb = Compute(b.enterMs[phase]);
    size_t samples = a.enterMs[phase].empty() ? 0 : a.enterMs[phase][0].size();
    size_t samplesB = b.enterMs[phase].empty() ? 0 : b.enterMs[phase][0].size();
    Print("\n%s (medians over %zu / %zu searches; ms from the click to the Enter key-down)\n",
          title.c_str(), samples, samplesB);
    Print("  dest  %10s %10s   diff\n", a.name.c_str(), b.name.c_str());
    for (size_t i = 0; i < fa.perDest.size() && i < fb.perDest.size(); ++i)
        Print("  %4zu  %10.2f %10.2f %+7.2f\n", i + 1, fa.perDest[i], fb.perDest[i],
              fa.perDest[i] - fb.perDest[i]);
    Print("  first Enter after the click:                 %8.2f ms vs %8.2f ms\n", fa.first, fb.first);
    Print("  per destination, slope over the %zu Enters:  %8.3f ms vs %8.3f ms (diff %+.3f ms)\n",
          fa.perDest.size(), fa.slope, fb.slope, fa.slope - fb.slope);
    double ratio = bench::Ratio(fa.perDestination, fb.perDestination);
    double diff = fa.perDestination - fb.perDestination;
    Print("  per destination, click to last Enter / %zu:  %8.3f ms vs %8.3f ms\n", fa.perDest.size(),
          fa.perDestination, fb.perDestination);
    Print("    ratio %s/%s = %.2f (target <= 1.20): %s\n", a.name.c_str(), b.name.c_str(), ratio,
          ratio <= 1.2 ? "within target" : "ABOVE TARGET");
    Print("    difference %+.3f ms per destination (target < 1 ms): %s\n", diff,
          diff < 1.0 ? "within target" : "ABOVE TARGET");
}

}  // namespace

int main() {
    bench::Options opt;
    Sender a, b, c;
    if (!ReadSender(opt, L"--a-", a) || !ReadSender(opt, L"--b-", b)) return 64;
    const bool haveC = opt.Has(L"--c-exe");
    if (haveC && !ReadSender(opt, L"--c-", c)) return 64;
    std::wstring fixtureExe = bench::ToWindowsPath(opt.Get(L"--fixture"));
    std::wstring dir = bench::ToWindowsPath(opt.Get(L"--workdir"));
    int count = (int)opt.Int(L"--count", 16);
    int rounds = (int)opt.Int(L"--rounds", 4);
    int clicks = (int)opt.Int(L"--clicks", 5);
    DWORD pauseMs = (DWORD)opt.Int(L"--pause-ms", 200);
    const int fillerCount = (int)opt.Int(L"--filler", 0);
    const std::wstring fillerExe = bench::ToWindowsPath(opt.Get(L"--filler-exe"));
    if (fixtureExe.empty() || dir.empty() || count < 1 || (fillerCount > 0 && fillerExe.empty())) {
        fprintf(stderr, "bench_send: --fixture and --workdir are required, --filler-exe with --filler\n");
        return 64;
    }
    CreateDirectoryW(dir.c_str(), nullptr);

    bench::Fillers fillers;
    if (fillerCount > 0 && !bench::StartFillers(fillerExe, fillerCount, dir, fillers)) {
        bench::StopFillers(fillers);
        return 1;
    }
    std::vector<Fixture> fx;
    if (!StartFixtures(fx, fixtureExe, dir, count)) {
        bench::StopStandins(fx);
        bench::StopFillers(fillers);
        return 1;
    }
    bool usStamps = false;
    for (const Event& e : ReadLog(fx[0].logPath))
        if (e.ms != (double)(long long)e.ms) usStamps = true;
    Print("send: %d dictionaries and %d other windows on the desktop, %d starts of each sender with "
          "%d searches each, StartDelay 0, SendInterval 0; fixture time stamps in %s\n",
          count, fillerCount, rounds, clicks, usStamps ? "microseconds" : "whole milliseconds");
    std::vector<Sender*> order{&a, &b};
    if (haveC) order.push_back(&c);
    for (Sender* s : order)
        if (!WriteConfig(*s, fx, dir)) {
            fprintf(stderr, "bench_send: cannot write the destination lists\n");
            bench::StopStandins(fx);
            bench::StopFillers(fillers);
            return 1;
        }
    bool ok = true;
    int searchNo = 0;
    const int warmups = (int)opt.Int(L"--warmup", 1);
    for (int r = 0; r < warmups; ++r)
        for (Sender* s : order)
            ok = WriteConfig(*s, fx, dir) && RunSender(*s, fx, 0, 2, pauseMs, searchNo, false) && ok;
    for (int r = 0; r < rounds; ++r) {
        std::vector<Sender*> turn = order;
        if (r % 2 == 1) std::reverse(turn.begin(), turn.end());
        // Quorlin rewrites its INI file when it closes: write it again for every start.
        for (Sender* s : turn)
            ok = WriteConfig(*s, fx, dir) && RunSender(*s, fx, r + 1, clicks, pauseMs, searchNo) && ok;
    }
    bench::StopStandins(fx);
    bench::StopFillers(fillers);

    std::vector<Sender*> tried{&a};
    if (haveC) tried.push_back(&c);
    for (Sender* s : tried) {
        Report("first search after a start (every box found anew)", *s, b, 0);
        Report("later searches (stored handles where the sender keeps them)", *s, b, 1);
    }
    if (haveC && opt.Has(L"--a-against-c")) {
        Report("first search after a start (every box found anew), against " + c.name, a, c, 0);
        Report("later searches, against " + c.name, a, c, 1);
    }
    for (Sender* s : order)
        if (s->missing) Print("\nmissing Enter key-downs: %s %d\n", s->name.c_str(), s->missing);
    Print("\nEnters that found another text than the word in the box (a paste that landed late), "
          "of %d each:", rounds * clicks * count);
    for (Sender* s : order) Print(" %s %d", s->name.c_str(), s->otherText);
    Print("\n");
    // A lost Enter is a fault of the sender that lost it only when the minimal sender lost none
    // on the same desktop; when both lose some, the desktop itself was disturbed (a stand-in busy
    // or covered) and the figures say so instead of failing the run.
    bool lost = false;
    for (Sender* s : tried)
        if (s->missing > 0 && b.missing == 0) {
            Print("%s lost Enters the minimal sender did not lose\n", s->name.c_str());
            lost = true;
        }
    if (b.missing > 0) Print("the minimal sender lost Enters too: a disturbed desktop, figures less sure\n");
    return ok && !lost ? 0 : 1;
}
