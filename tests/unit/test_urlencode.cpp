// Percent-encoding of code page 932 words for web search URLs.
#include <gtest/gtest.h>

#include <string>

#include "common/QuorlinMiscUnit.h"

namespace quorlin {
namespace {

TEST(UrlEncode, Table) {
    struct Case {
        std::string text, encoded;
    } cases[] = {
        {"", ""},
        {"a b", "a+b"},
        {"1+1", "1%2B1"},
        {"*-.@_", "*-.@_"},
        {"AZaz09", "AZaz09"},
        {"~", "%7E"},
        {"\x93\xFA\x96\x7B", "%93%FA%96%7B"},  // 日本
        {"日本", "%93%FA%96%7B"},
        {"\x83\x41", "%83%41"},  // ア: the trail byte looks like "A"
        {"\x83\x41\x42", "%83%41B"},
        {"\xB1", "%B1"},  // half-width katakana
        {"表", "%95%5C"},
        {"word ", "word+"},
        {"ab\x82", "ab%82"},  // a lead byte at the very end
        {"/?&=%#\"", "%2F%3F%26%3D%25%23%22"},
        {std::string("\0\n\x7F\x80\xA0\xFD\xFF", 7), "%00%0A%7F%80%A0%FD%FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncode(c.text), c.encoded) << c.encoded;
    }
}

}  // namespace
}  // namespace quorlin
