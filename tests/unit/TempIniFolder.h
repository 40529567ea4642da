// A folder of its own for one test: the fake executable lives in it, so the settings file is
// read from and written to it; removed when the test ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace quorlin {
namespace testing_support {

class TempIniFolder {
protected:
    // Makes the folder (named after `prefix`, the run's seed and `owner`) and returns the path
    // of the executable in it.
    std::string MakeFolder(const std::string& prefix, const void* owner) {
        dir = std::filesystem::temp_directory_path() /
              (prefix + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(owner)));
        std::filesystem::create_directories(dir);
        return (dir / "Quorlin.exe").string();
    }
    void RemoveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string IniPath() const { return (dir / "Quorlin.ini").string(); }
    void WriteIni(const std::string& text) {
        std::ofstream(IniPath(), std::ios::binary) << text;
    }
    std::string ReadIni() const {
        std::ifstream in(IniPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir;
};

}  // namespace testing_support
}  // namespace quorlin
