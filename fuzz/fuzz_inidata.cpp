// The settings record on arbitrary INI files: loading never fails, saving keeps the file loadable,
// and the file settles at the first save: loading and saving what it wrote changes nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "port/fake/FakeDesktop.h"
#include "settings/QuorlinIniDataUnit.h"

using namespace quorlin;
namespace fs = std::filesystem;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("quorlin-fuzz-inidata-" + std::to_string(::getpid()));
        fs::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folder(), ec);
        });
        return p;
    }();
    return folder;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string LoadAndSave(FakeDesktop& fake) {
    TQuorlinIniData d(fake);
    d.LoadFromIni();
    Check(d.Compati95 <= 2);
    Check(d.DicGroups.Count() == 17);
    for (int n = 0; n < 17; ++n) Check(!d.DicGroups.Items(n).Text.empty());
    for (int i = 0; i < d.Dictionaries.Count(); ++i) Check(d.Dictionaries.Items(i).Handle() == "0");
    d.SaveToIni();
    return ReadAll(Folder() / "Quorlin.ini");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FakeDesktop fake;
    fake.moduleFileName = (Folder() / "Quorlin.exe").string();
    // The first byte picks Windows 98 or NT, and the win.ini entry.
    if (size > 0) {
        if (data[0] & 1) fake.version = OsVersion{1, 4, 10};
        if (data[0] & 2) fake.winIni["Compatibility95\nQuorlin"] = (data[0] & 4) ? "0x00000002" : "0x2";
    }
    {
        std::ofstream out(Folder() / "Quorlin.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string first = LoadAndSave(fake);
    const std::string second = LoadAndSave(fake);
    Check(first == second);
    return 0;
}
