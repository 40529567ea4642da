// The one-shot web searches: a table of services, each a URL template with a placeholder for the
// word and the encoding the service expects, so that a service that moves is a one-line change.
//
// The settings file may change any of the six built-in services and add up to six more, one
// line per function key in the section [WebSearch]:
//     F7=Weblio,https://ejje.weblio.jp/content/{word},utf-8
// The value is comma text of caption, URL template and encoding. A line that does not hold a
// usable web address is ignored (see ParseWebServiceLine).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/UrlEncode.h"  // the encodings of the word
#include "port/OsPort.h"
#include "settings/QuorlinIniDataUnit.h"

namespace quorlin {

// How the word goes into the URL.
enum class WebEncoding {
    Utf8,      // "utf-8": UTF-8, percent-encoded; a blank is %20 (a path segment or a query)
    Utf8Plus,  // "utf-8-plus": UTF-8, percent-encoded; a blank is "+" (a query, as forms send it)
    ShiftJis,  // "shift_jis": the code page 932 bytes as UrlEncode gives them (a blank is "+")
};

struct WebService {
    std::string name;         // component name of its menu item
    std::string caption;      // menu caption
    std::uint16_t shortcut;   // menu shortcut value (virtual key, no modifiers); 0 = none
    std::string urlTemplate;  // the search URL with kWordPlaceholder; "" = the item opens nothing
    WebEncoding encoding;
    std::string startPage;    // the page opened for an empty word
};

// The word in both forms a service may need.
struct WebWord {
    std::string cp932;  // the word box's text converted to code page 932
    std::string utf8;   // the word box's text as it holds it (UTF-8)
};

constexpr const char* kWordPlaceholder = "{word}";
constexpr int kMaxWebSearchKeys = kWebSearchKeyCount;  // F1 to F12
constexpr int kFirstAddedWebKey = 7;   // F7: F1 to F6 are the built-in services
constexpr std::uint16_t kVkF1 = vk::F1;

// The built-in items in menu order (the example-sentence item has no service behind it).
const std::vector<WebService>& WebServices();
// The built-in items with the settings file's [WebSearch] lines applied: a good line for F1 to
// F6 replaces that service, a good line for F7 to F12 adds an item after the built-in ones.
std::vector<WebService> WebServicesWith(const std::vector<WebSearchLine>& lines);
// A [WebSearch] value read into `out` (name and shortcut are left alone). False, with `out`
// unchanged, when the line is bad: not two or three fields, no placeholder, not an http or
// https address with a host, the placeholder inside the host, a user name before the host, a
// character that has no place in a URL, or an unknown encoding. An empty caption keeps out's
// caption (the host when that is empty too); an empty encoding is "utf-8".
bool ParseWebServiceLine(const std::string& value, WebService& out);

const WebService* FindWebService(const std::vector<WebService>& services,
                                  const std::string& name);

// The URL for the word box's text; empty when the item opens nothing. A word that is empty once
// blanks and control characters around it are removed opens the service's start page.
std::string WebSearchUrl(const WebService& service, const WebWord& word);

}  // namespace quorlin
