// The INI document: arbitrary bytes parse and serialise back unchanged; edits do not break it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/IniFile.h"

using quorlin::IniFile;

namespace {

// Aborting is what the fuzzer records as a crash, and unlike assert it still works when NDEBUG is
// defined.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Reads of every section and key the document names must agree with those of its reparsed
// bytes.
void CheckSameReads(const IniFile& a, const IniFile& b, const std::vector<std::string>& sections,
                    const std::vector<std::string>& keys) {
    for (const std::string& s : sections) {
        Check(a.SectionExists(s) == b.SectionExists(s));
        Check(a.ReadKeys(s) == b.ReadKeys(s));
        for (const std::string& k : keys) {
            std::string va, vb;
            const bool fa = a.ReadValue(s, k, va);
            const bool fb = b.ReadValue(s, k, vb);
            // Both documents must agree on whether the key exists before the values count; when
            // neither has it, va and vb are not compared.
            Check(fa == fb);
            if (fa) {
                Check(va == vb);
                Check(va.size() <= IniFile::kMaxValueBytes);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // The provider takes integers from the end of the input and strings from the front, so the
    // file is a prefix of the input and the rest drives the edits.
    const std::size_t fileSize = provider.ConsumeIntegralInRange<std::size_t>(0, size);
    const std::string file = provider.ConsumeBytesAsString(fileSize);

    IniFile ini(file);
    Check(ini.Serialize() == file);

    std::vector<std::string> sections{"Quorlin", "Dictionaries", ""};
    std::vector<std::string> keys{"0", "X", ""};
    int edits = 0;
    while (provider.remaining_bytes() > 0 && edits++ < 32) {
        const int op = provider.ConsumeIntegralInRange<int>(0, 3);
        // The lists start with three names and only grow, so size() - 1 cannot wrap; picking from
        // them lets an edit hit a name used earlier.
        const std::string section =
            provider.ConsumeBool() ? sections[provider.ConsumeIntegralInRange<std::size_t>(0, sections.size() - 1)]
                                   : provider.ConsumeRandomLengthString(16);
        const std::string key =
            provider.ConsumeBool() ? keys[provider.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)]
                                   : provider.ConsumeRandomLengthString(16);
        // Added even when the edit erases or only reads, so the final comparison also covers names
        // that should be absent.
        sections.push_back(section);
        keys.push_back(key);
        switch (op) {
            case 0:
            case 1:
                ini.WriteString(section, key, provider.ConsumeRandomLengthString(64));
                break;
            case 2:
                ini.EraseSection(section);
                break;
            default: {
                std::string value;
                ini.ReadValue(section, key, value);
                // Key names found in the document join the pool, so later edits and the final
                // comparison reach them too.
                for (const std::string& name : ini.ReadKeys(section)) keys.push_back(name);
                break;
            }
        }
    }

    // The edited document is what its bytes say.
    const std::string bytes = ini.Serialize();
    const IniFile again(bytes);
    Check(again.Serialize() == bytes);
    // Equal bytes alone would miss an edit that the live document holds but its serialised form
    // reads back differently.
    CheckSameReads(ini, again, sections, keys);
    return 0;
}
