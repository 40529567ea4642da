// The web search table: today's addresses of the six services, the word encoded as each service
// expects, and the services a user changes or adds in the settings file's [WebSearch] section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/QuorlinWebSearch.h"
#include "settings/IniFile.h"

namespace quorlin {
namespace {

// EXPECT_NE only records the failure and lets the test run on, so a name that is not found yields
// a static empty service instead of a null dereference. The result refers into `services`, so the
// caller keeps that vector in a variable for as long as it uses the reference.
const WebService& Service(const std::vector<WebService>& services, const char* name) {
    const WebService* s = FindWebService(services, name);
    EXPECT_NE(s, nullptr) << name;
    static const WebService none{};
    return s ? *s : none;
}
// This needs WebServices() to hand out a reference to a lasting table. A vector returned by value
// would be gone when the call ends and leave the result dangling.
const WebService& Service(const char* name) { return Service(WebServices(), name); }

// Runs the whole path from settings text to service list: parse the file, pick out the section's
// lines, merge them with the built-in services. Another section comes first, so the lines must be
// found by section name. Each line passed in brings its own "\r\n".
std::vector<WebService> FromIni(const std::string& lines) {
    return WebServicesWith(WebSearchLinesOf(IniFile("[Quorlin]\r\nX=0\r\n[WebSearch]\r\n" + lines)));
}

// --- Built-in services ---------------------------------------------------------------------

TEST(WebSearch, ItemsKeepTheirNamesCaptionsAndKeys) {
    // The rows are compared by index, so the order of the table is fixed along with its contents.
    // The keys run on from 0x70 for F1, so 0x75 is F6, and 0 means the item has no shortcut.
    struct Row {
        const char* name;
        const char* caption;
        std::uint16_t key;
    } rows[] = {
        {"mniGoogle", "Google", 0x70},          {"mniYourei", "用例データベース", 0},
        {"mniOnelook", "Onelook", 0x71},        {"mniEijiroEJ", "英辞郎・英和", 0x72},
        {"mniEijiroJE", "英辞郎・和英", 0x73},  {"mniDictionaryCom", "Dictionary.com", 0x74},
        {"mniThesaurusCom", "Thesaurus.com", 0x75},
    };
    // Stops the test on a size mismatch, because the loop below indexes WebServices() by the row
    // count and would read past the end of a shorter table.
    ASSERT_EQ(WebServices().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(WebServices()[i].name, rows[i].name);
        EXPECT_EQ(WebServices()[i].caption, rows[i].caption);
        EXPECT_EQ(WebServices()[i].shortcut, rows[i].key);
    }
}

// The word is given in two forms that can differ. With {"cafe", u8"café"} the expected address
// holds caf%C3%A9, so the UTF-8 services must encode the second form; encoding the first would
// lose the accent.
struct UrlCase {
    const char* service;
    WebWord word;
    std::string url;
};

// A word of nothing but blanks, tabs or line ends counts as empty and gives the start page, while
// " word " keeps both blanks and becomes "+word+". An item without an address gives an empty
// string for either kind of word.
TEST(WebSearch, UrlsOfTodaysServices) {
    const UrlCase cases[] = {
        // A blank: "+" in a query, %20 in a path segment.
        {"mniGoogle", {"a b", "a b"}, "https://www.google.com/search?q=a+b&hl=ja"},
        {"mniOnelook", {"a b", "a b"}, "https://www.onelook.com/?w=a+b"},
        {"mniEijiroEJ", {"a b", "a b"}, "https://eow.alc.co.jp/search?q=a+b"},
        {"mniEijiroJE", {"a b", "a b"}, "https://eow.alc.co.jp/search?q=a+b"},
        {"mniDictionaryCom", {"a b", "a b"}, "https://www.dictionary.com/browse/a%20b"},
        {"mniThesaurusCom", {"a b", "a b"}, "https://www.thesaurus.com/browse/a%20b"},
        // Japanese and accented letters travel as UTF-8.
        {"mniGoogle", {"日本", u8"日本"}, "https://www.google.com/search?q=%E6%97%A5%E6%9C%AC&hl=ja"},
        {"mniEijiroJE", {"走る", u8"走る"}, "https://eow.alc.co.jp/search?q=%E8%B5%B0%E3%82%8B"},
        {"mniEijiroEJ", {"cafe", u8"café"}, "https://eow.alc.co.jp/search?q=caf%C3%A9"},
        {"mniDictionaryCom", {"cafe", u8"café"}, "https://www.dictionary.com/browse/caf%C3%A9"},
        {"mniThesaurusCom", {"ｱ", u8"ｱ"}, "https://www.thesaurus.com/browse/%EF%BD%B1"},
        // Delimiters stay inside the query value or the path segment.
        {"mniGoogle", {"&", "&"}, "https://www.google.com/search?q=%26&hl=ja"},
        {"mniGoogle", {"#", "#"}, "https://www.google.com/search?q=%23&hl=ja"},
        {"mniGoogle", {"%", "%"}, "https://www.google.com/search?q=%25&hl=ja"},
        {"mniGoogle", {"+", "+"}, "https://www.google.com/search?q=%2B&hl=ja"},
        {"mniGoogle", {"1+1 = 2", "1+1 = 2"}, "https://www.google.com/search?q=1%2B1+%3D+2&hl=ja"},
        {"mniOnelook", {"a&hl=en#x", "a&hl=en#x"}, "https://www.onelook.com/?w=a%26hl%3Den%23x"},
        {"mniDictionaryCom", {"/", "/"}, "https://www.dictionary.com/browse/%2F"},
        {"mniDictionaryCom", {"a/../b?c#d", "a/../b?c#d"},
         "https://www.dictionary.com/browse/a%2F..%2Fb%3Fc%23d"},
        {"mniThesaurusCom", {"%41", "%41"}, "https://www.thesaurus.com/browse/%2541"},
        {"mniThesaurusCom", {"a+b", "a+b"}, "https://www.thesaurus.com/browse/a%2Bb"},
        // Blanks around the word are kept, as typed.
        {"mniOnelook", {" word ", " word "}, "https://www.onelook.com/?w=+word+"},
        {"mniDictionaryCom", {"word ", "word "}, "https://www.dictionary.com/browse/word%20"},
        // An empty word opens the start page.
        {"mniGoogle", {"", ""}, "https://www.google.com/"},
        {"mniOnelook", {" \t ", " \t "}, "https://www.onelook.com/"},
        {"mniEijiroEJ", {"", ""}, "https://eow.alc.co.jp/"},
        {"mniEijiroJE", {"\r\n", "\r\n"}, "https://eow.alc.co.jp/"},
        {"mniDictionaryCom", {"", ""}, "https://www.dictionary.com/"},
        {"mniThesaurusCom", {"  ", "  "}, "https://www.thesaurus.com/"},
        // The example-sentence item opens nothing.
        {"mniYourei", {"word", "word"}, ""},
        {"mniYourei", {"", ""}, ""},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(WebSearchUrl(Service(c.service), c.word), c.url) << c.service << " " << c.url;
}

// Whatever the word holds, it becomes letters, digits, "-._~", "%XX" and (in a query) "+"
// between the service's own text before and after it.
TEST(WebSearch, NoByteOfTheWordLeavesItsPlace) {
    // Holds each byte from 1 to 255 once, in rising order. That includes the URL delimiters and
    // bytes that do not form valid UTF-8, so the encoder must cope with malformed text too. Zero
    // is left out here and covered by PercentEncodingOfUtf8.
    std::string every;
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    for (const WebService& s : WebServices()) {
        // An item without an address has no placeholder to cut at. `find` would return npos, npos
        // + 6 wraps round to 5, and `substr(5)` on the empty template would throw.
        if (s.urlTemplate.empty()) continue;
        const std::string url = WebSearchUrl(s, WebWord{every, every});
        const std::size_t at = s.urlTemplate.find(kWordPlaceholder);
        const std::string before = s.urlTemplate.substr(0, at);
        const std::string after = s.urlTemplate.substr(at + std::string(kWordPlaceholder).size());
        ASSERT_EQ(url.compare(0, before.size(), before), 0) << url;
        // Must come before the comparison from the end and the cut below: with an address shorter
        // than both parts together, the unsigned subtractions would wrap round or the two parts
        // would overlap.
        ASSERT_GE(url.size(), before.size() + after.size());
        ASSERT_EQ(url.compare(url.size() - after.size(), after.size(), after), 0) << url;
        const std::string word = url.substr(before.size(), url.size() - before.size() - after.size());
        for (std::size_t i = 0; i < word.size(); ++i) {
            // As unsigned char, a byte above 0x7F compares as 128 to 255 and is printed that way
            // on failure, whether or not plain char is signed.
            const unsigned char c = static_cast<unsigned char>(word[i]);
            // "+" is accepted only for services that write a blank as "+". In a path segment it
            // would be a literal plus sign, so there it may appear only as %2B.
            const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                               (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                               c == '~' || c == '%' || (c == '+' && s.encoding == WebEncoding::Utf8Plus);
            EXPECT_TRUE(plain) << s.name << ": byte " << int(c) << " at " << i;
        }
    }
}

// The flag chooses how a blank is written: true gives "+", false gives "%20". The unreserved
// characters of the first line pass through unchanged.
TEST(WebSearch, PercentEncodingOfUtf8) {
    EXPECT_EQ(PercentEncodeUtf8("AZaz09-._~", true), "AZaz09-._~");
    EXPECT_EQ(PercentEncodeUtf8(" ", true), "+");
    EXPECT_EQ(PercentEncodeUtf8(" ", false), "%20");
    // These characters may stand bare in some parts of a URL, but the encoder escapes them as
    // well, so only letters, digits and "-._~" are left as they are.
    EXPECT_EQ(PercentEncodeUtf8("*@!'()", false), "%2A%40%21%27%28%29");
    // The length of 4 is needed because the text starts with a zero byte; built from the literal
    // alone, the string would be empty. Bytes are escaped one by one with no check that they form
    // valid UTF-8.
    EXPECT_EQ(PercentEncodeUtf8(std::string("\0\x7F\x80\xFF", 4), false), "%00%7F%80%FF");
    EXPECT_EQ(PercentEncodeUtf8("\xF0\x9F\x98\x80", false), "%F0%9F%98%80");
}

// Every built-in address is one that a [WebSearch] line could give: the table holds nothing
// that the check of user lines would refuse.
TEST(WebSearch, BuiltInAddressesPassTheLineCheck) {
    for (const WebService& s : WebServices()) {
        if (s.urlTemplate.empty()) continue;
        // Only the two UTF-8 encodings are told apart. A built-in service with Shift_JIS would be
        // written as "utf-8" here and then fail the encoding comparison below.
        const char* encoding = s.encoding == WebEncoding::Utf8Plus ? "utf-8-plus" : "utf-8";
        // Starts with an empty address and start page and an encoding no built-in line names, so
        // the comparisons below can succeed only if the parser filled these fields in.
        WebService parsed{s.name, "", s.shortcut, "", WebEncoding::ShiftJis, ""};
        // The caption goes into the line without quotes, so a built-in caption with a comma or a
        // blank would split into more fields and the line would be refused.
        ASSERT_TRUE(ParseWebServiceLine(s.caption + "," + s.urlTemplate + "," + encoding, parsed))
            << s.urlTemplate;
        EXPECT_EQ(parsed.urlTemplate, s.urlTemplate);
        EXPECT_EQ(parsed.encoding, s.encoding);
        // The line has no field for the start page; the parser derives it from the address, and
        // the result must match the one stored in the table.
        EXPECT_EQ(parsed.startPage, s.startPage);
    }
}

// --- Services from the settings file ---------------------------------------------------------

TEST(WebSearch, NoSectionGivesTheBuiltInServices) {
    // A file without the section must not empty the menu: no lines to merge leaves the built-in
    // services in their order.
    const std::vector<WebService> services =
        WebServicesWith(WebSearchLinesOf(IniFile("[Quorlin]\r\nX=1\r\n")));
    ASSERT_EQ(services.size(), WebServices().size());
    for (std::size_t i = 0; i < services.size(); ++i)
        EXPECT_EQ(services[i].urlTemplate, WebServices()[i].urlTemplate);
}

// A key that a built-in item already uses changes that item; a free key adds one. F1 and F5 belong
// to Google and Dictionary.com, so the five lines add three items. The lower-case "f5" shows that
// the case of a key does not matter.
TEST(WebSearch, UserLinesChangeServicesAndAddItems) {
    const std::vector<WebService> services = FromIni(
        "F1=Bing,https://www.bing.com/search?q={word}&setlang=ja,utf-8-plus\r\n"
        "f5=,https://www.merriam-webster.com/dictionary/{word}\r\n"
        "F12=,HTTPS://Example.org:8443/{word}/x?w={word}#top\r\n"
        "F7=Weblio,https://ejje.weblio.jp/content/{word},UTF-8\r\n"
        "F8=\"Old search, Shift_JIS\",http://www.example.jp/cgi-bin/find?kw={word}&x=1,shift_jis\r\n");
    ASSERT_EQ(services.size(), WebServices().size() + 3);

    const WebService& google = Service(services, "mniGoogle");
    EXPECT_EQ(google.caption, "Bing");
    EXPECT_EQ(google.shortcut, 0x70);
    EXPECT_EQ(WebSearchUrl(google, {"a b", "a b"}), "https://www.bing.com/search?q=a+b&setlang=ja");
    // The start page moves with the address. Had the old one been kept, an empty word would still
    // open Google from an item now captioned "Bing".
    EXPECT_EQ(WebSearchUrl(google, {"", ""}), "https://www.bing.com/");

    const WebService& dictionary = Service(services, "mniDictionaryCom");
    EXPECT_EQ(dictionary.caption, "Dictionary.com");  // an empty caption keeps the item's own
    // The line names no encoding, so plain UTF-8 applies and the blank becomes "%20" rather than
    // "+".
    EXPECT_EQ(WebSearchUrl(dictionary, {"a b", "a b"}),
              "https://www.merriam-webster.com/dictionary/a%20b");

    // The added items follow the built-in ones in key order.
    const std::size_t n = WebServices().size();
    // The name is built from the key, and the shortcut counts on from F1: 0x70 + 6 = 0x76 for F7.
    // F12 stands before F7 in the settings text, yet comes last here.
    EXPECT_EQ(services[n].name, "mniWebSearchF7");
    EXPECT_EQ(services[n].caption, "Weblio");
    EXPECT_EQ(services[n].shortcut, 0x76);
    EXPECT_EQ(WebSearchUrl(services[n], {"日本", u8"日本"}),
              "https://ejje.weblio.jp/content/%E6%97%A5%E6%9C%AC");
    EXPECT_EQ(services[n + 1].name, "mniWebSearchF8");
    EXPECT_EQ(services[n + 1].caption, "Old search, Shift_JIS");
    // Shift_JIS gives 93 FA, 96 7B and 8C EA for the three characters and writes the blank as "+".
    // The second byte of 本 is 7B, the ASCII code of "{", and is escaped like the others.
    EXPECT_EQ(WebSearchUrl(services[n + 1], {"日本 語", u8"日本 語"}),
              "http://www.example.jp/cgi-bin/find?kw=%93%FA%96%7B+%8C%EA&x=1");
    EXPECT_EQ(services[n + 2].name, "mniWebSearchF12");
    EXPECT_EQ(services[n + 2].caption, "Example.org:8443");  // no caption: the host
    EXPECT_EQ(services[n + 2].shortcut, 0x7B);
    // The scheme is put in lower case while the host keeps its spelling. Both placeholders are
    // replaced, and the "#" of the word becomes %23, so the only fragment is the template's own
    // "#top".
    EXPECT_EQ(WebSearchUrl(services[n + 2], {"a#b", "a#b"}),
              "https://Example.org:8443/a%23b/x?w=a%23b#top");
    // The start page keeps the scheme, host and port and drops the path, query and fragment.
    EXPECT_EQ(WebSearchUrl(services[n + 2], {" ", " "}), "https://Example.org:8443/");

    // Untouched services stay as they were.
    EXPECT_EQ(Service(services, "mniOnelook").urlTemplate, Service("mniOnelook").urlTemplate);
}

TEST(WebSearch, BadLinesAreIgnored) {
    const char* const bad[] = {
        "X,https://www.example.com/search?q=",        // no placeholder
        "X,https://www.example.com/search?q={Word}",  // the placeholder is case-sensitive
        "X",                                          // no address
        "X,,utf-8",
        "X,ftp://example.com/{word}",
        "X,file:///C:/Windows/{word}",
        "X,javascript:alert({word})",
        "X,mailto:{word}@example.com",
        "X,C:\\Windows\\notepad.exe{word}",
        "X,notepad.exe {word}",
        "X,//example.com/{word}",
        "X,https:example.com/{word}",
        "X,httpsx://example.com/{word}",
        "X,https:///{word}",                          // no host
        "X,https://{word}/",                          // the word would pick the host
        "X,https://{word}.example.com/",
        "X,https://example.com{word}",
        "X,https://user@example.com/{word}",          // a user name can disguise the host
        "X,https://-x.example.com/{word}",
        "X,https://example.com/{word},euc-jp",        // unknown encoding
        "X,https://example.com/{word},utf8",
        "X,https://example.com/{word},utf-8,more",    // too many fields
        "X,https://example.com/{word} --new-window",  // a blank splits the line into fields
        "X,https://example.com/{word}?a=b,c",         // so does a comma outside quotes
        "X,\"https://example.com/{word} --new-window\",utf-8",
        "X,\"https://example.com/\"\"{word}\"",       // a double quote
        "X,https://example.com/<{word}>",
        "X,https://example.com/{word}\\..\\",
        "X,https://example.com/a|b/{word}",
        "X,https://example.com/%zz{word}",            // a broken escape
        "X,https://example.com/{word}%2",
        "X,https://example.com/\x93\xFA{word}",       // not ASCII
        "X,\"https://example.com/\t{word}\"",
    };
    for (const char* line : bad) {
        // Each line is tried on a key that a built-in item uses and on a free one: the first must
        // leave Google as it was, the second must add no item.
        const std::vector<WebService> services =
            FromIni(std::string("F1=") + line + "\r\nF7=" + line + "\r\n");
        ASSERT_EQ(services.size(), WebServices().size()) << line;  // no F7
        EXPECT_EQ(Service(services, "mniGoogle").urlTemplate, Service("mniGoogle").urlTemplate)
            << line;
        EXPECT_EQ(Service(services, "mniGoogle").caption, "Google") << line;
        // Filled with marker values to show that a refused line writes nothing. With the unknown
        // encoding "euc-jp", for example, caption and address are fine and the fault lies in the
        // last field, yet "c" and "u" must still stand.
        WebService untouched{"n", "c", 0, "u", WebEncoding::Utf8Plus, "s"};
        EXPECT_FALSE(ParseWebServiceLine(line, untouched)) << line;
        EXPECT_EQ(untouched.urlTemplate, "u");
        EXPECT_EQ(untouched.caption, "c");
    }
}

TEST(WebSearch, OtherKeysAndEmptyValuesAddNothing) {
    // Only F1 to F12 are keys, so F0, F13 and "Google" are passed over although their addresses
    // are good. An empty value neither adds an item (F9) nor clears a built-in one (F1).
    const std::vector<WebService> services =
        FromIni("F0=X,https://a.example/{word}\r\nF13=X,https://a.example/{word}\r\n"
                "Google=X,https://a.example/{word}\r\nF9=\r\nF1=\r\n");
    ASSERT_EQ(services.size(), WebServices().size());
    EXPECT_EQ(Service(services, "mniGoogle").urlTemplate, Service("mniGoogle").urlTemplate);
}

TEST(WebSearch, FirstLineOfAKeyCounts) {
    const std::vector<WebService> services = FromIni(
        "F7=One,https://one.example/{word}\r\nF7=Two,https://two.example/{word}\r\n");
    ASSERT_EQ(services.size(), WebServices().size() + 1);
    // Added items stand after the built-in ones, so the last service is the one for F7. The second
    // line neither replaces it nor adds another.
    EXPECT_EQ(services.back().caption, "One");
}

TEST(WebSearch, GoodAddressForms) {
    struct Case {
        const char* line;
        const char* url;  // for the word "a b"
    } cases[] = {
        {"X,http://example.com/{word}", "http://example.com/a%20b"},
        {"X,Https://example.com/?q={word}&r=%2F,utf-8-plus", "https://example.com/?q=a+b&r=%2F"},
        {"X,https://192.0.2.1:8080/find/{word}", "https://192.0.2.1:8080/find/a%20b"},
        {"X,https://[2001:db8::1]/{word}", "https://[2001:db8::1]/a%20b"},
        {"X,https://example.com/#/search/{word}", "https://example.com/#/search/a%20b"},
        {"X,\"https://example.com/w/{word}?a=b,c;d!$'()*~\"",
         "https://example.com/w/a%20b?a=b,c;d!$'()*~"},
        {"X,https://example.com/{word},Shift_JIS", "https://example.com/a+b"},
    };
    for (const Case& c : cases) {
        // A fresh service for each case, so that an encoding read from one line cannot carry over
        // to the next. Lines without an encoding are expected to write the blank as "%20".
        WebService s{"n", "", 0, "", WebEncoding::Utf8, ""};
        ASSERT_TRUE(ParseWebServiceLine(c.line, s)) << c.line;
        // Only the word is encoded. The "%2F" already in the second address stays as it is instead
        // of turning into "%252F", and the punctuation in the quoted address is left alone too.
        EXPECT_EQ(WebSearchUrl(s, {"a b", "a b"}), c.url) << c.line;
    }
}

}  // namespace
}  // namespace quorlin
