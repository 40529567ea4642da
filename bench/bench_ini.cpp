// Load and save of the settings file with 1, 100 and 1000 destinations and a full 2047-byte
// word history, on a real file in a temporary folder. Prints the times and how the time grows
// from 100 to 1000 destinations.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "port/fake/FakeDesktop.h"
#include "settings/IniFile.h"
#include "settings/QuorlinIniDataUnit.h"

namespace fs = std::filesystem;
using namespace quorlin;

namespace {

// Set once in main before MakeFile runs. The benchmarks reach it through FolderFor, and main
// deletes the whole tree at the end.
fs::path g_folder;

std::string FolderFor(int destinations) {
    return (g_folder / std::to_string(destinations)).string();
}

// A settings file as the program writes it: every key, `destinations` records, a full history,
// named groups and a few activate-an-application hotkeys.
void MakeFile(int destinations) {
    fs::create_directories(FolderFor(destinations));
    FakeDesktop fake;
    // No program file is created. The name only fixes the folder, and BM_ParseEditSerialize later
    // reads Quorlin.ini from that same folder.
    fake.moduleFileName = FolderFor(destinations) + "/Quorlin.exe";
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    for (int i = 0; i < destinations; ++i) {
        TQuorlinDestInfo r;
        r.SetCaption("辞書アプリケーション " + std::to_string(i) + " - 検索");
        r.SetFrameClass("TDictionaryMainForm");
        // Runs from 40 to 339 and then starts over: i = 299 gives 339, i = 300 gives 40 again.
        r.SetOffsetX(std::to_string(40 + i % 300));
        r.SetOffsetY(std::to_string(-12 - i % 50));
        r.SetControlClass("TEdit");
        r.SetHandle(std::to_string(0x10000 + i * 4));
        // Group 0 plus one of the groups 1 to 16 in turn: i = 15 gives 16, i = 16 gives 1.
        r.SetGroups(GroupBit(0) | GroupBit(1 + i % 16));
        r.SetExactCaption(i % 3 == 0);
        d.Dictionaries.Add(r.Text);
    }
    std::string history;
    // Stops after the word that reaches 2047 bytes. That is word269, at 2049 bytes, so the cut
    // below leaves "word2" as the last entry.
    for (int i = 0; history.size() < 2047; ++i) history += (i ? "," : "") + std::string("word") + std::to_string(i);
    d.History = history.substr(0, 2047);
    for (int n = 1; n <= 16; ++n) d.DicGroups.Items(n).SetHotKeyText("0110");
    d.ActivateAppList = {"001A=メモ帳", "001B=電卓", "100C=Explorer"};
    d.SaveToIni();
}

void BM_LoadSave(benchmark::State& state) {
    const int destinations = static_cast<int>(state.range(0));
    FakeDesktop fake;
    fake.moduleFileName = FolderFor(destinations) + "/Quorlin.exe";
    for (auto _ : state) {
        // A new record each time, so its construction is timed too and no loaded state carries
        // over. Each pass loads what the previous one saved.
        TQuorlinIniData d(fake);
        d.LoadFromIni();
        d.SaveToIni();
        benchmark::DoNotOptimize(d.Dictionaries.Count());
        // Keeps the fake's log from growing over thousands of passes; the clearing counts in the
        // measured time.
        fake.ClearLog();
    }
}

// The in-memory part alone: parse, one edit per destination, serialise.
void BM_ParseEditSerialize(benchmark::State& state) {
    const int destinations = static_cast<int>(state.range(0));
    std::string bytes;
    {
        FakeDesktop fake;
        fake.ReadFile(FolderFor(destinations) + "/Quorlin.ini", bytes);
    }
    for (auto _ : state) {
        // Parsed afresh in each pass, because the edits below change the document.
        IniFile ini(bytes);
        ini.EraseSection("Dictionaries");
        for (int i = 0; i < destinations; ++i) ini.WriteString("Dictionaries", std::to_string(i), "x");
        benchmark::DoNotOptimize(ini.Serialize());
    }
}

// Each Arg becomes a name suffix such as "/100", which main looks up. The unit makes the collected
// times microseconds, as main's texts and its division by 1000 expect.
BENCHMARK(BM_LoadSave)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseEditSerialize)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Keeps the mean real time of each run, by name.
class Collector : public benchmark::ConsoleReporter {
public:
    // Keeps single runs only, not aggregates or failed ones, then hands all of them on so that the
    // usual console table still appears.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();  // in the run's unit
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    std::random_device rd;
    g_folder = fs::temp_directory_path() / ("quorlin-bench-ini-" + std::to_string(rd()));
    for (int n : {1, 100, 1000}) MakeFile(n);

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    for (const char* name : {"BM_LoadSave", "BM_ParseEditSerialize"}) {
        const std::string base = name;
        const auto t1 = collector.times.find(base + "/1");
        const auto t100 = collector.times.find(base + "/100");
        const auto t1000 = collector.times.find(base + "/1000");
        // A benchmark filter can leave sizes out. The ratio needs both 100 and 1000; without the
        // run for 1 the line shows 0.0.
        if (t100 == collector.times.end() || t1000 == collector.times.end()) continue;
        std::printf("%s: 1 destination %.1f us, 100 destinations %.1f us, 1000 destinations %.1f us\n",
                    name, t1 != collector.times.end() ? t1->second : 0.0, t100->second, t1000->second);
        // Ten times the destinations gives about 10 when time grows linearly and about 100 when it
        // grows with the square.
        std::printf("%s: time ratio 1000 / 100 destinations = %.2f (at most 12 wanted)\n", name,
                    t1000->second / t100->second);
    }
    const auto ls = collector.times.find("BM_LoadSave/1000");
    if (ls != collector.times.end())
        std::printf("load+save of 1000 destinations: %.3f ms (well under 10 ms wanted)\n", ls->second / 1000.0);

    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be removed leaves the exit code
    // at 0.
    fs::remove_all(g_folder, ec);
    return 0;
}
