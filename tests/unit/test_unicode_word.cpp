// The word keeps every character it was typed with, also those outside code page 932: from the
// word box, the clipboard, the command line and forwarded atoms to the clipboard, the history and
// the web search; where a byte string is needed (the DDE poke) it is the system's conversion.
#include <gtest/gtest.h>

#include "MainTestSupport.h"
#include "main/QuorlinProgram.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

// Words in UTF-8: Latin letters with marks, simplified Chinese, Greek, a character beyond the
// basic plane, and Japanese (which code page 932 holds).
const std::vector<std::string> kWords = {u8"café", u8"naïve", u8"straße", u8"简体",
                                         u8"Ωμέγα", u8"😀", u8"辞書", u8"déjà vu"};

class UnicodeWordTest : public MainFixture {};

TEST_F(UnicodeWordTest, TheWordBoxTextReachesClipboardAndHistoryExactly) {
    const FakeDict a = AddDict("D");
    Create(IniWith({Record("D")}));
    std::vector<std::string> history;
    for (const std::string& word : kWords) {
        main->WordTextChanged(word);
        main->btnSendClick();
        history.insert(history.begin(), word);
        EXPECT_EQ(desk.clipboardText, word);
        EXPECT_EQ(main->cmbWord.items, history);
    }
    EXPECT_EQ(Pastes(a.box), kWords.size());
}

TEST_F(UnicodeWordTest, TheClipboardWatchAndTheSendHotkeyTakeTheTextExactly) {
    const FakeDict a = AddDict("D");
    Create(IniWith({Record("D")}, "DetectClipboardChange=1\r\n"));
    for (const std::string& word : kWords) {
        desk.clipboardHasText = true;
        desk.clipboardText = word;
        main->WMDrawClipboard();
        EXPECT_EQ(main->cmbWord.text, word);
        EXPECT_EQ(main->cmbWord.items.front(), word);
        desk.clipboardText = word + "!";
        main->WMHotKey(HotKeyId::Send);
        EXPECT_EQ(main->cmbWord.text, word + "!");
    }
    EXPECT_EQ(Pastes(a.box), 2 * kWords.size());
}

TEST_F(UnicodeWordTest, ForwardedAtomsCarryTheWordExactlyAndFindTheGroup) {
    const FakeDict a = AddDict("D");
    Create(IniWith({Record("D", "4")}, "[DicGroups]\r\n3=英和\r\n"));
    const std::uint16_t g = desk.GlobalAddAtom(u8"英和");
    // (Literals outside code page 932 stay out of the test macros, which quote their arguments.)
    const std::string omega = u8"Ωμέγα";
    const std::uint16_t w = desk.GlobalAddAtom(omega);
    main->WMForwardCommandLine(g, w);
    EXPECT_EQ(main->IniData().ActiveGroup, 3);
    EXPECT_EQ(main->cmbWord.text, omega);
    EXPECT_EQ(desk.clipboardText, omega);
    EXPECT_EQ(Pastes(a.box), 1u);
}

TEST_F(UnicodeWordTest, TheOwnCommandLineCarriesTheWordExactly) {
    const FakeDict a = AddDict("D");
    // UTF-8 bytes that code page 932 would read as a double-byte character ending in a
    // backslash must not swallow the quoting.
    desk.commandLine = u8"Quorlin.exe -g 英和 \"straße 简体\\\"\"";
    Create(IniWith({Record("D", "4")}, "[DicGroups]\r\n3=英和\r\n"));
    main->FormActivate();
    EXPECT_EQ(main->IniData().ActiveGroup, 3);
    const std::string expected = u8"straße 简体\"";
    EXPECT_EQ(main->cmbWord.text, expected);
    EXPECT_EQ(Pastes(a.box), 1u);
}

TEST_F(UnicodeWordTest, ASecondStartForwardsTheWordExactly) {
    FakeDesktop d;
    d.mutexes.insert("QuorlinMutex");
    FakeWindow w;
    w.className = "TQuorlinMain";
    const Wnd running = d.AddWindow(w);
    const std::string word = u8"😀café";
    d.commandLine = "Quorlin.exe " + word;
    EXPECT_FALSE(ClaimFirstInstance(d));
    const auto posts = d.Calls(PortCall::PostMessage);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].wnd, running);
    EXPECT_EQ(d.atoms.at(static_cast<std::uint16_t>(posts[0].c)), word);
}

TEST_F(UnicodeWordTest, TheDdePokeGetsTheCodePage932Conversion) {
    const std::string longman = "Longman Dictionary of Contemporary English";
    AddDict(longman, "OM_MDIFrameWindow");
    std::vector<std::string> items;
    desk.ddeServers["LDOCE\nSEARCH"] = [&](const std::string& item, const std::string&) {
        items.push_back(item);
        return true;
    };
    Create(IniWith({Record(longman, "", "", "OM_MDIFrameWindow")}));
    for (const char* word : {u8"辞書", u8"café"}) {
        main->WordTextChanged(word);
        main->btnSendClick();
    }
    // The fake's conversion makes "?" of a character it lacks, as the system may.
    EXPECT_EQ(items, (std::vector<std::string>{"辞書", "caf?"}));
}

TEST_F(UnicodeWordTest, TheWebSearchEncodesTheWordItself) {
    Create();
    main->WordTextChanged(u8"café 😀");
    main->MenuCommand(MainMenuId::Google);
    ASSERT_EQ(desk.shellOpened.size(), 1u);
    EXPECT_EQ(desk.shellOpened[0], "https://www.google.com/search?q=caf%C3%A9+%F0%9F%98%80&hl=ja");
}

TEST_F(UnicodeWordTest, TheHistorySurvivesARestart) {
    AddDict("D");
    Create(IniWith({Record("D")}));
    for (const std::string& word : kWords) {
        main->WordTextChanged(word);
        main->btnSendClick();
    }
    const std::vector<std::string> history = main->cmbWord.items;
    bool canClose = false;
    main->FormCloseQuery(canClose);
    main->FormDestroy();
    EXPECT_EQ(ReadIni().substr(0, 3), "\xEF\xBB\xBF");  // UTF-8 with its mark
    Create();
    EXPECT_EQ(main->cmbWord.items, history);
    // Destinations and settings read as before.
    EXPECT_EQ(main->IniData().Dictionaries.Count(), 1);
    EXPECT_EQ(main->IniData().Dictionaries.Items(0).Caption(), "D");
}

TEST_F(UnicodeWordTest, AHistoryInCodePage932KeepsTheFileCodePage932) {
    AddDict("D");
    Create(IniWith({Record("D")}, "History=日本語,\"a b\"\r\n"));
    EXPECT_EQ(main->cmbWord.items, (std::vector<std::string>{u8"日本語", "a b"}));
    main->WordTextChanged(u8"辞書");
    main->btnSendClick();
    bool canClose = false;
    main->FormCloseQuery(canClose);
    const std::string saved = ReadIni();
    EXPECT_NE(saved.find("History=辞書,日本語,\"a b\"\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.substr(0, 3), "\xEF\xBB\xBF");
}

}  // namespace
}  // namespace quorlin
