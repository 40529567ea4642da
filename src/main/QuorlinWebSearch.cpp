/*
 * Builds the address that a web search opens, from a table of search services that settings lines
 * can change or extend. Each settings line is split into fields and checked in full before it
 * touches a service, so the templates it adds hold only a plain host, characters allowed in a URL
 * and at least one placeholder. At search time the word is encoded the way the service asks for
 * and put in place of the placeholders. Nothing here opens a browser or keeps state beyond the
 * constant table.
 */
#include "main/QuorlinWebSearch.h"

#include <cstring>

#include "common/CommaText.h"
#include "common/UrlEncode.h"

namespace quorlin {

namespace {

bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHex(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Characters a URL may hold outside the host as they are: unreserved ones and the delimiters.
bool IsUrlChar(unsigned char c) {
    // strchr also finds the terminating zero of its list, so a zero byte has to be ruled out
    // first.
    return IsUrlUnreserved(c) || (c != 0 && std::strchr(":/?#[]@!$&'()*+,;=", c) != nullptr);
}
// A host name, an IPv4 or a bracketed IPv6 address, with an optional port. No user name: an
// "@" could make the address look like another host.
bool IsHostChar(unsigned char c) {
    return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == ':' || c == '[' || c == ']';
}

// Bytes up to 32 count as blank, and so does an empty text. The cast keeps bytes from 0x80 up, as
// in Japanese text, from comparing as negative where char is signed.
bool IsBlank(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

// Upper and lower case are equal, and a missing name means UTF-8. An unknown name returns false
// and leaves `out` unset.
bool EncodingFromName(const std::string& name, WebEncoding& out) {
    const std::string lower = FoldAsciiCase(name);
    if (lower.empty() || lower == "utf-8") {
        out = WebEncoding::Utf8;
    } else if (lower == "utf-8-plus") {
        out = WebEncoding::Utf8Plus;
    } else if (lower == "shift_jis") {
        out = WebEncoding::ShiftJis;
    } else {
        return false;
    }
    return true;
}

// The part of a template after the host: the placeholder at least once, and otherwise only
// characters that belong in a URL, a "%" always starting an escape.
bool IsGoodRest(const std::string& rest) {
    const std::size_t placeholderLength = std::strlen(kWordPlaceholder);
    bool hasWord = false;
    for (std::size_t i = 0; i < rest.size();) {
        // Tested before the single characters, because the braces of a placeholder are not URL
        // characters and would fail below.
        if (rest.compare(i, placeholderLength, kWordPlaceholder) == 0) {
            hasWord = true;
            i += placeholderLength;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        if (c == '%') {
            // Both hex digits must lie inside the text: "%41" passes, while "%4" at the end or "%"
            // right before a placeholder fails.
            if (i + 2 >= rest.size() || !IsHex(static_cast<unsigned char>(rest[i + 1])) ||
                !IsHex(static_cast<unsigned char>(rest[i + 2])))
                return false;
            i += 3;
            continue;
        }
        if (!IsUrlChar(c)) return false;
        ++i;
    }
    return hasWord;
}

}  // namespace

// Built on the first call and shared by later ones; WebServicesWith changes a copy. An entry with
// an empty template has no address to open.
const std::vector<WebService>& WebServices() {
    // The search services' own forms send a blank in a query as "+"; in a path segment it is
    // %20. The English-Japanese dictionary tells the two directions apart itself.
    static const std::vector<WebService> services = {
        {"mniGoogle", "Google", 0x70, "https://www.google.com/search?q={word}&hl=ja",
         WebEncoding::Utf8Plus, "https://www.google.com/"},
        {"mniYourei", "用例データベース", 0, "", WebEncoding::Utf8, ""},
        {"mniOnelook", "Onelook", 0x71, "https://www.onelook.com/?w={word}", WebEncoding::Utf8Plus,
         "https://www.onelook.com/"},
        {"mniEijiroEJ", "英辞郎・英和", 0x72, "https://eow.alc.co.jp/search?q={word}",
         WebEncoding::Utf8Plus, "https://eow.alc.co.jp/"},
        {"mniEijiroJE", "英辞郎・和英", 0x73, "https://eow.alc.co.jp/search?q={word}",
         WebEncoding::Utf8Plus, "https://eow.alc.co.jp/"},
        {"mniDictionaryCom", "Dictionary.com", 0x74, "https://www.dictionary.com/browse/{word}",
         WebEncoding::Utf8, "https://www.dictionary.com/"},
        {"mniThesaurusCom", "Thesaurus.com", 0x75, "https://www.thesaurus.com/browse/{word}",
         WebEncoding::Utf8, "https://www.thesaurus.com/"},
    };
    return services;
}

// Takes caption, URL and an optional encoding name. `out` is written only after the last check, so
// a false result leaves it as it was.
bool ParseWebServiceLine(const std::string& value, WebService& out) {
    const std::vector<std::string> fields = UnpackCommaText(value);
    if (fields.size() < 2 || fields.size() > 3) return false;
    const std::string& url = fields[1];

    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    const std::string scheme = FoldAsciiCase(url.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http") return false;
    const std::size_t hostBegin = schemeEnd + 3;
    // The host may end at "?" or "#" without a slash: "host:81?q={word}" gives the host "host:81"
    // and the rest "?q={word}".
    std::size_t hostEnd = url.find_first_of("/?#", hostBegin);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    const std::string host = url.substr(hostBegin, hostEnd - hostBegin);
    if (host.empty() || !(IsAlpha(host[0]) || IsDigit(host[0]) || host[0] == '[')) return false;
    for (char c : host)
        if (!IsHostChar(static_cast<unsigned char>(c))) return false;
    const std::string rest = url.substr(hostEnd);
    if (!IsGoodRest(rest)) return false;

    WebEncoding encoding;
    if (!EncodingFromName(fields.size() > 2 ? fields[2] : std::string(), encoding)) return false;

    const std::string origin = scheme + "://" + host;
    // The line's own caption wins, then the one `out` already has, and the host name is the last
    // resort.
    if (!fields[0].empty()) {
        out.caption = fields[0];
    } else if (out.caption.empty()) {
        out.caption = host;
    }
    out.urlTemplate = origin + rest;
    out.encoding = encoding;
    out.startPage = origin + "/";
    return true;
}

std::vector<WebService> WebServicesWith(const std::vector<WebSearchLine>& lines) {
    std::vector<WebService> services = WebServices();
    for (const WebSearchLine& line : lines) {
        const int n = line.key;
        const std::string& value = line.value;
        // Key 1 is F1 itself; with Windows' code 0x70 for F1, key 2 gives 0x71, the shortcut of
        // Onelook.
        const std::uint16_t key = static_cast<std::uint16_t>(kVkF1 + n - 1);
        WebService* builtIn = nullptr;
        // The search also covers entries added by earlier lines, so a second valid line for the
        // same key rewrites that entry instead of adding another.
        for (WebService& s : services)
            if (s.shortcut == key) builtIn = &s;
        if (builtIn) {
            ParseWebServiceLine(value, *builtIn);  // a bad line keeps the built-in service
            continue;
        }
        WebService added{"mniWebSearchF" + std::to_string(n), "", key, "", WebEncoding::Utf8, ""};
        if (ParseWebServiceLine(value, added)) services.push_back(added);
    }
    return services;
}

// The result points into `services`, so it holds only while that vector lives and is not changed;
// null when no name matches exactly.
const WebService* FindWebService(const std::vector<WebService>& services,
                                  const std::string& name) {
    for (const WebService& s : services)
        if (name == s.name) return &s;
    return nullptr;
}

std::string WebSearchUrl(const WebService& service, const WebWord& word) {
    if (service.urlTemplate.empty()) return std::string();
    // Without a word to look up, the service's start page opens. Both forms of the word must be
    // blank for that.
    if (IsBlank(word.cp932) && IsBlank(word.utf8)) return service.startPage;
    std::string encoded;
    switch (service.encoding) {
    case WebEncoding::Utf8: encoded = PercentEncodeUtf8(word.utf8, false); break;
    case WebEncoding::Utf8Plus: encoded = PercentEncodeUtf8(word.utf8, true); break;
    case WebEncoding::ShiftJis: encoded = UrlEncode(word.cp932); break;
    }
    const std::string placeholder = kWordPlaceholder;
    // Replaces each placeholder: "a={word}&b={word}" with "x" becomes "a=x&b=x". Only the template
    // is scanned, so an inserted word is never searched for placeholders.
    std::string url;
    std::size_t from = 0;
    for (std::size_t at; (at = service.urlTemplate.find(placeholder, from)) != std::string::npos;
         from = at + placeholder.size())
        url += service.urlTemplate.substr(from, at - from) + encoded;
    return url + service.urlTemplate.substr(from);
}

}  // namespace quorlin
