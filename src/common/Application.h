// What every part of the program shows alike: its title, and the font its forms are designed
// in (also the default of the word box's font setting).
#pragma once

#include <string>

namespace quorlin {

constexpr const char* kApplicationTitle = "クォーリン";

constexpr const char* kFormFontName = "ＭＳ Ｐゴシック";
constexpr int kFormFontPoints = 9;

struct FontSpec {
    std::string name;
    int points = kFormFontPoints;
    bool operator==(const FontSpec& o) const { return name == o.name && points == o.points; }
    bool operator!=(const FontSpec& o) const { return !(*this == o); }
};

}  // namespace quorlin
