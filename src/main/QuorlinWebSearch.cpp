#include "main/QuorlinWebSearch.h"

#include "common/QuorlinMiscUnit.h"

namespace quorlin {

namespace {
constexpr const char* kScheme = "https://";  // lookups never travel in clear text
}

const std::vector<TWebService>& WebServices() {
    static const std::vector<TWebService> services = {
        {"mniGoogle", "Google", 0x70, "www.google.com", "/search?q=", "&hl=ja&lr=",
         "www.google.com"},
        {"mniYourei", "用例データベース", 0, "", "", "", ""},
        {"mniOnelook", "Onelook", 0x71, "www.onelook.com",
         "/cgi-bin/cgiwrap/bware/dofind.cgi?word=", "", "www.onelook.com"},
        {"mniEijiroEJ", "英辞郎・英和", 0x72, "www2.alc.co.jp", "/db/owa/eijiro_red?word_in=",
         "&type_in=ej", "www.alc.co.jp"},
        {"mniEijiroJE", "英辞郎・和英", 0x73, "www2.alc.co.jp", "/db/owa/eijiro_red?word_in=",
         "&type_in=je", "www.alc.co.jp"},
        {"mniDictionaryCom", "Dictionary.com", 0x74, "www.dictionary.com",
         "/cgi-bin/dict.pl?term=", "", "www.dictionary.com"},
        {"mniThesaurusCom", "Thesaurus.com", 0x75, "www.thesaurus.com",
         "/cgi-bin/search?config=roget&words=", "", "www.thesaurus.com"},
    };
    return services;
}

const TWebService* FindWebService(const std::string& name) {
    for (const TWebService& s : WebServices())
        if (name == s.name) return &s;
    return nullptr;
}

std::string WebSearchUrl(const TWebService& service, const std::string& word) {
    if (*service.host == '\0') return std::string();
    bool blank = true;
    for (char c : word)
        if (static_cast<unsigned char>(c) > 32) blank = false;
    if (blank) return std::string(kScheme) + service.emptyHost + "/";
    return std::string(kScheme) + service.host + service.before + UrlEncode(word) + service.after;
}

}  // namespace quorlin
