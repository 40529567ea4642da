// [WebSearch] lines and words: whatever a line and a word hold, a line is refused or every URL
// made from it is a plain http or https address on the line's own host.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "main/QuorlinWebSearch.h"

using namespace quorlin;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

void CheckUrl(const std::string& url, const WebService& s) {
    Check(StartsWith(url, "https://") || StartsWith(url, "http://"));
    for (char ch : url) {
        const unsigned char c = static_cast<unsigned char>(ch);
        Check(c > 0x20 && c < 0x7F && std::strchr("\"<>\\^`{|}", c) == nullptr);
    }
    // The host is the one of the start page: the URL continues after it with a delimiter.
    const std::string origin = s.startPage.substr(0, s.startPage.size() - 1);
    Check(!s.startPage.empty() && s.startPage.back() == '/');
    Check(StartsWith(url, origin));
    Check(url.size() == origin.size() || std::strchr("/?#", url[origin.size()]) != nullptr);
    Check(origin.find('@') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string line = provider.ConsumeRandomLengthString(512);
    const std::string word = provider.ConsumeRemainingBytesAsString();

    WebService service{"mniWebSearchF7", "", 0x76, "", WebEncoding::Utf8, ""};
    if (!ParseWebServiceLine(line, service)) {
        Check(service.urlTemplate.empty() && service.caption.empty());
        return 0;
    }
    Check(service.urlTemplate.find(kWordPlaceholder) != std::string::npos);
    const std::string url = WebSearchUrl(service, WebWord{word, word});
    CheckUrl(url, service);
    CheckUrl(service.startPage, service);
    return 0;
}
