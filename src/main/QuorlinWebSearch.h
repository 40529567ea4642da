// The one-shot web searches: one row per service, so a service that moves is a one-line change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin {

struct TWebService {
    const char* name;       // component name of its menu item
    const char* caption;    // menu caption
    std::uint16_t shortcut; // menu shortcut value (virtual key, no modifiers); 0 = none
    const char* host;       // search host; "" = the item opens nothing
    const char* before;     // path and query before the encoded word
    const char* after;      // query after the encoded word
    const char* emptyHost;  // host of the page opened for an empty word
};

// The submenu's items in menu order (the example-sentence item has no service behind it).
const std::vector<TWebService>& WebServices();
const TWebService* FindWebService(const std::string& name);
// The URL for the word box's text; empty when the item opens nothing.
std::string WebSearchUrl(const TWebService& service, const std::string& word);

}  // namespace quorlin
