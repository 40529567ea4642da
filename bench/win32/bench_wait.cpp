// How long a search takes with the setting [Quorlin] WaitUntilReceived off and on, side by side in
// one run: COUNT stand-in dictionaries (standin_dict.exe), one of which takes ENTER-MS to handle
// its Enter, and Quorlin at the default waits (StartDelay and SendInterval not set: 1 s / 1 s).
// The figure is the time from the click of "送信" until the last stand-in has handled its Enter
// (from the stand-ins' own logs, stamped with QueryPerformanceCounter, the clock this program
// reads too); the time until the button is enabled again (the end of the run) is printed beside.
// Afterwards every stand-in's log is checked: for each search exactly one paste and one Enter,
// both with the word searched, the paste first, and the searches in the order they were made.
//
// The program starts the stand-ins, then ROUNDS times: Quorlin with the setting off for
// CLICKS-OFF searches, then with it on for CLICKS-ON searches (the INI file beside the executable
// is written before each start), then, with --minimal, the minimal sender with the same wait
// (--wait-marker) for as many searches: the least that serving each stand-in in turn and
// knowing that it got there costs on this desktop, against which Quorlin's own cost per
// destination is set.
//
// Options:
//   --standin PATH      standin_dict.exe
//   --exe PATH          Quorlin.exe
//   --workdir DIR       folder for the logs
//   --count N           stand-ins (default 5)
//   --slow K            the stand-in (1..N) that takes ENTER-MS for its Enter (default 3)
//   --enter-ms MS       (default 300)
//   --rounds R          (default 1)
//   --clicks-off K      searches per start with the setting off (default 1)
//   --clicks-on K       searches per start with it on (default 2)
//   --pause-ms MS       quiet time after each search (default 200)
//   --minimal PATH      minimal_sender.exe (optional)
//   --filler N --filler-exe PATH   other programs' windows on the desktop (default 0)
// Exit code 0 when every search reached every stand-in in order, 1 otherwise.
#include "bench_desk.h"

#include <fstream>
#include <sstream>

using bench::Event;
using bench::Print;
using bench::ReadLog;
using bench::StartsWith;

namespace {

const char kStandinClass[] = "QuorlinBenchStandin";

struct Standin {
    std::wstring title, logPath;
    bench::Process proc;
    HWND main = nullptr, edit = nullptr;
    int offsetX = 0, offsetY = 0;
};

bool StartStandins(std::vector<Standin>& st, const std::wstring& exe, const std::wstring& dir,
                   int count, int slow, int enterMs) {
    for (int i = 0; i < count; ++i) {
        Standin s;
        wchar_t title[64];
        swprintf(title, 64, L"Bench Stand-in %02d", i + 1);
        s.title = title;
        s.logPath = dir + L"\\standin-" + std::to_wstring(i + 1) + L".log";
        DeleteFileW(s.logPath.c_str());
        const int x = 240 + (i % 4) * 195, y = 100 + (i / 4) * 150;
        std::wstring args = L"--title \"" + s.title + L"\" --log \"" + s.logPath + L"\" --x " +
                            std::to_wstring(x) + L" --y " + std::to_wstring(y);
        if (i + 1 == slow) args += L" --enter-ms " + std::to_wstring(enterMs);
        if (!bench::Start(exe, args, s.proc)) return false;
        st.push_back(s);
    }
    const double deadline = bench::NowUs() + 30e6;
    for (Standin& s : st) {
        while (!s.main || !s.edit) {
            for (const Event& e : ReadLog(s.logPath))
                if (StartsWith(e.text, "ready ")) {
                    s.main = (HWND)(uintptr_t)bench::Field(e.text, "main");
                    s.edit = (HWND)(uintptr_t)bench::Field(e.text, "hwnd");
                }
            if (bench::NowUs() > deadline) {
                fprintf(stderr, "bench_wait: a stand-in did not get ready\n");
                return false;
            }
            if (!s.main || !s.edit) Sleep(20);
        }
        bench::NoteBoxOffset(s);
    }
    return true;
}


bool WriteIni(const std::wstring& exe, const std::vector<Standin>& st, bool waitUntilReceived) {
    std::wstring ini = exe;
    const size_t dot = ini.find_last_of(L'.');
    if (dot != std::wstring::npos) ini.erase(dot);
    ini += L".ini";
    std::ostringstream out;
    out << "[Quorlin]\r\nWaitUntilReceived=" << (waitUntilReceived ? 1 : 0)
        << "\r\n[Dictionaries]\r\n";
    for (size_t i = 0; i < st.size(); ++i)
        out << i << "=" << bench::CommaField(bench::ToUtf8(st[i].title)) << "," << kStandinClass
            << "," << st[i].offsetX << "," << st[i].offsetY << ",Edit,0,,\r\n";
    std::ofstream file(ini.c_str(), std::ios::binary | std::ios::trunc);
    file << out.str();
    return (bool)file;
}

enum class Sender { QuorlinOff, QuorlinOn, Minimal };
const char* SenderName(Sender s) {
    return s == Sender::QuorlinOff ? "off" : s == Sender::QuorlinOn ? "on" : "min";
}

struct Search {
    std::string word;
    Sender sender = Sender::QuorlinOff;
    double lastEnterMs = -1;  // click to the last stand-in's handled Enter
    double runMs = -1;        // click to the button enabled again
};

// The time of the handled Enter with WORD in each stand-in's log at or after CLICKMS; -1 where
// there is none yet.
std::vector<double> EnterTimes(const std::vector<Standin>& st, double clickMs,
                               const std::string& word) {
    std::vector<double> t(st.size(), -1);
    const std::string line = "enter text=" + word;
    for (size_t i = 0; i < st.size(); ++i)
        for (const Event& e : ReadLog(st[i].logPath))
            if (e.ms >= clickMs - 1 && e.text == line) {
                t[i] = e.ms;
                break;
            }
    return t;
}

// The minimal sender's destination list: "<offset x> <offset y> <title>" a line.
bool WriteDestinations(const std::wstring& path, const std::vector<Standin>& st) {
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    for (const Standin& s : st)
        file << s.offsetX << " " << s.offsetY << " " << bench::ToUtf8(s.title) << "\r\n";
    return (bool)file;
}

bool RunSender(const std::wstring& exe, const std::wstring& args, const wchar_t* cls,
               std::vector<Standin>& st, Sender sender, int clicks, DWORD pauseMs,
               std::vector<Search>& searches) {
    bench::Process p;
    if (!bench::Start(exe, args, p)) return false;
    bench::Ui ui;
    if (!bench::FindUi(cls, p, ui)) {
        fprintf(stderr, "bench_wait: the sender did not show its word box and button\n");
        bench::Stop(p, ui.main, 2000);
        return false;
    }
    Sleep(300);  // let the first activation pass
    bool ok = true;
    for (int k = 0; k < clicks; ++k) {
        Search s;
        s.sender = sender;
        s.word = "wait" + std::to_string(searches.size() + 1);
        const std::wstring word = bench::FromUtf8(s.word);
        DWORD_PTR r = 0;
        SendMessageTimeoutW(ui.word, WM_SETTEXT, 0, (LPARAM)word.c_str(), SMTO_NORMAL, 5000, &r);
        const double clickUs = bench::NowUs();
        PostMessageW(ui.send, BM_CLICK, 0, 0);
        // The button is disabled while the destinations are served: the run has ended when it has
        // been disabled and is enabled again (or, had a poll missed it, when every Enter is in).
        const double deadline = clickUs + 60e6;
        bool disabled = false;
        std::vector<double> t;
        int polls = 0;
        for (;;) {
            const double now = bench::NowUs();
            if (!IsWindowEnabled(ui.send)) {
                disabled = true;
            } else if (disabled) {
                s.runMs = (now - clickUs) / 1000;
                break;
            } else if (++polls % 20 == 0) {
                t = EnterTimes(st, clickUs / 1000, s.word);
                if (std::find(t.begin(), t.end(), -1.0) == t.end()) {
                    s.runMs = (now - clickUs) / 1000;
                    break;
                }
            }
            if (now > deadline) break;
            Sleep(1);
        }
        // The last Enter may still be handled after the run's end.
        for (;;) {
            t = EnterTimes(st, clickUs / 1000, s.word);
            if (std::find(t.begin(), t.end(), -1.0) == t.end() || bench::NowUs() > deadline) break;
            Sleep(20);
        }
        SendMessageTimeoutW(ui.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r);
        int missing = 0;
        double last = 0;
        for (double x : t) {
            if (x < 0)
                ++missing;
            else
                last = std::max(last, x - clickUs / 1000);
        }
        if (missing) {
            fprintf(stderr, "bench_wait: search %s: %d stand-ins handled no Enter\n",
                    s.word.c_str(), missing);
            ok = false;
        } else {
            s.lastEnterMs = last;
        }
        Print("  %-3s %-8s last Enter handled %8.1f ms, button back %8.1f ms after the click\n",
              SenderName(sender), s.word.c_str(), s.lastEnterMs, s.runMs);
        searches.push_back(s);
        Sleep(pauseMs);
    }
    bench::Stop(p, ui.main, 5000);
    return ok;
}

// Checks one stand-in's log against the searches: returns, per search, whether it got exactly
// one paste and one Enter with its word, the paste first, in the order of the searches.
std::vector<bool> CheckLog(const Standin& st, const std::vector<Search>& searches,
                           std::string& firstFault) {
    std::vector<std::string> got;  // "paste <word>" / "enter <word>" in log order
    for (const Event& e : ReadLog(st.logPath)) {
        if (StartsWith(e.text, "paste text=")) got.push_back("paste " + e.text.substr(11));
        if (StartsWith(e.text, "enter text=")) got.push_back("enter " + e.text.substr(11));
    }
    std::vector<bool> fine(searches.size(), true);
    size_t at = 0;
    for (size_t i = 0; i < searches.size(); ++i) {
        for (const char* kind : {"paste ", "enter "}) {
            const std::string want = kind + searches[i].word;
            if (at < got.size() && got[at] == want) {
                ++at;
                continue;
            }
            fine[i] = false;
            if (firstFault.empty())
                firstFault = "expected \"" + want + "\", got \"" +
                             (at < got.size() ? got[at] : std::string("(end of log)")) + "\"";
            // Resynchronise on the wanted event if it comes later, else leave the position.
            for (size_t j = at; j < got.size(); ++j)
                if (got[j] == want) {
                    at = j + 1;
                    break;
                }
        }
    }
    if (at < got.size()) {
        if (firstFault.empty()) firstFault = "more events than searches: \"" + got[at] + "\"";
        if (!fine.empty()) fine.back() = false;
    }
    return fine;
}

void Summary(const char* name, const std::vector<Search>& searches, Sender sender) {
    std::vector<double> last, run;
    for (const Search& s : searches)
        if (s.sender == sender) {
            if (s.lastEnterMs >= 0) last.push_back(s.lastEnterMs);
            if (s.runMs >= 0) run.push_back(s.runMs);
        }
    Print("  %-4s %4zu searches  last Enter handled: median %8.1f ms (min %8.1f, max %8.1f);  "
          "button back: median %8.1f ms\n",
          name, last.size(), bench::Median(last), bench::Min(last), bench::Max(last),
          bench::Median(run));
}

}  // namespace

int main() {
    bench::Options opt;
    const std::wstring standinExe = bench::ToWindowsPath(opt.Get(L"--standin"));
    const std::wstring exe = bench::ToWindowsPath(opt.Get(L"--exe"));
    const std::wstring dir = bench::ToWindowsPath(opt.Get(L"--workdir"));
    const int count = (int)opt.Int(L"--count", 5);
    const int slow = (int)opt.Int(L"--slow", 3);
    const int enterMs = (int)opt.Int(L"--enter-ms", 300);
    const int rounds = (int)opt.Int(L"--rounds", 1);
    const int clicksOff = (int)opt.Int(L"--clicks-off", 1);
    const int clicksOn = (int)opt.Int(L"--clicks-on", 2);
    const DWORD pauseMs = (DWORD)opt.Int(L"--pause-ms", 200);
    const int fillerCount = (int)opt.Int(L"--filler", 0);
    const std::wstring fillerExe = bench::ToWindowsPath(opt.Get(L"--filler-exe"));
    const std::wstring minimalExe = bench::ToWindowsPath(opt.Get(L"--minimal"));
    if (standinExe.empty() || exe.empty() || dir.empty() || count < 1 ||
        (fillerCount > 0 && fillerExe.empty())) {
        fprintf(stderr, "bench_wait: --standin, --exe and --workdir are required, --filler-exe "
                        "with --filler\n");
        return 64;
    }
    CreateDirectoryW(dir.c_str(), nullptr);

    bench::Fillers fillers;
    if (fillerCount > 0 && !bench::StartFillers(fillerExe, fillerCount, dir, fillers)) {
        bench::StopFillers(fillers);
        return 1;
    }
    std::vector<Standin> st;
    if (!StartStandins(st, standinExe, dir, count, slow, enterMs)) {
        bench::StopStandins(st);
        bench::StopFillers(fillers);
        return 1;
    }
    Print(
        "wait: %d stand-ins (number %d takes %d ms for its Enter), %d other windows on the "
        "desktop, StartDelay and SendInterval at their defaults; %d round(s) of %d search(es) "
        "with WaitUntilReceived=0 and %d with WaitUntilReceived=1\n",
        count, slow, enterMs, fillerCount, rounds, clicksOff, clicksOn);
    const std::wstring destinations = dir + L"\\minimal-dests.txt";
    if (!minimalExe.empty() && !WriteDestinations(destinations, st)) {
        bench::StopStandins(st);
        bench::StopFillers(fillers);
        return 1;
    }
    // The minimal sender waits as Quorlin does with the setting on: no start delay (no key is
    // held), at most the default interval after each stand-in.
    const std::wstring minimalArgs =
        L"--dests \"" + destinations + L"\" --start-delay 0 --interval 1000 --wait-marker";
    bool ok = true;
    std::vector<Search> searches;
    for (int r = 0; r < rounds; ++r) {
        ok = WriteIni(exe, st, false) &&
             RunSender(exe, L"", L"TQuorlinMain", st, Sender::QuorlinOff, clicksOff, pauseMs,
                       searches) &&
             ok;
        ok = WriteIni(exe, st, true) &&
             RunSender(exe, L"", L"TQuorlinMain", st, Sender::QuorlinOn, clicksOn, pauseMs,
                       searches) &&
             ok;
        if (!minimalExe.empty())
            ok = RunSender(minimalExe, minimalArgs, L"QuorlinBenchSender", st, Sender::Minimal,
                           clicksOn, pauseMs, searches) &&
                 ok;
    }
    Sleep(500);  // a late paste or Enter would still reach the logs
    bench::StopStandins(st);
    bench::StopFillers(fillers);

    // Per search: fine when every stand-in logged it right.
    std::vector<bool> fine(searches.size(), true);
    for (size_t i = 0; i < st.size(); ++i) {
        std::string fault;
        std::vector<bool> f = CheckLog(st[i], searches, fault);
        for (size_t k = 0; k < f.size(); ++k) fine[k] = fine[k] && f[k];
        if (!fault.empty()) Print("  stand-in %zu: %s\n", i + 1, fault.c_str());
    }
    int faults[3] = {0, 0, 0}, made[3] = {0, 0, 0};
    std::vector<double> last[3];
    for (size_t k = 0; k < searches.size(); ++k) {
        const int kind = static_cast<int>(searches[k].sender);
        ++made[kind];
        if (!fine[k]) ++faults[kind];
        if (searches[k].lastEnterMs >= 0) last[kind].push_back(searches[k].lastEnterMs);
    }
    const double target = enterMs + 10.0 * count;
    Print("\nclick to the last stand-in's handled Enter\n");
    Summary("off", searches, Sender::QuorlinOff);
    Summary("on", searches, Sender::QuorlinOn);
    if (!minimalExe.empty()) Summary("min", searches, Sender::Minimal);
    const double off = bench::Median(last[0]), on = bench::Median(last[1]);
    Print("  ratio on/off = %.3f, difference %+.1f ms\n", bench::Ratio(on, off), on - off);
    Print("  with it on: median %.1f ms against at most %.0f ms (the stand-ins' own %d ms + 10 ms "
          "for each of %d destinations): %s\n",
          on, target, enterMs, count, on <= target ? "within target" : "ABOVE TARGET");
    if (!minimalExe.empty() && !last[2].empty()) {
        const double least = bench::Median(last[2]);
        Print("  the minimal sender with the same wait: median %.1f ms, %.1f ms per destination "
              "beyond the stand-ins' own %d ms (this desktop's own cost of bringing a window "
              "forward and serving it)\n",
              least, (least - enterMs) / count, enterMs);
        Print("  Quorlin with it on against it: ratio %.3f, %+.2f ms per destination\n",
              bench::Ratio(on, least), (on - least) / count);
    }
    Print("searches in which a stand-in missed, doubled or reordered a paste or an Enter: "
          "off %d of %d, on %d of %d",
          faults[0], made[0], faults[1], made[1]);
    if (!minimalExe.empty()) Print(", minimal %d of %d", faults[2], made[2]);
    Print("\n");
    return ok && faults[0] == 0 && faults[1] == 0 && faults[2] == 0 ? 0 : 1;
}
