// Comma text: unpacking arbitrary bytes, and packing lists that unpack to themselves.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/CommaText.h"

using quorlin::PackCommaText;
using quorlin::UnpackCommaText;

namespace {

// The packing of a list unpacks to the same list, except that a final empty item of a list of
// several items is lost.
std::vector<std::string> Expected(std::vector<std::string> items) {
    if (items.size() > 1 && items.back().empty()) items.pop_back();
    return items;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Whatever the text, unpacking ends, and its items pack to a text that unpacks to them.
    const std::vector<std::string> items = UnpackCommaText(text);
    Check(items.size() <= size);
    Check(UnpackCommaText(PackCommaText(items)) == Expected(items));

    // A list made of arbitrary byte strings.
    FuzzedDataProvider provider(data, size);
    std::vector<std::string> list;
    while (provider.remaining_bytes() > 0 && list.size() < 64)
        list.push_back(provider.ConsumeRandomLengthString(64));
    const std::string packed = PackCommaText(list);
    Check(UnpackCommaText(packed) == Expected(list));
    return 0;
}
