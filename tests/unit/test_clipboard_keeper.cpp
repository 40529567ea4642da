// The clipboard's contents before a typed search, put back after it (RestoreClipboard): what is
// kept, when it is put back (the clipboard's sequence number still the word's), and that a copy
// made meanwhile, the clipboard watch and searches the watch starts are never overwritten.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "MainTestSupport.h"
#include "main/ClipboardKeeper.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

constexpr Wnd kOwner = 0x4711;
constexpr Wnd kOtherProgram = 0x5150;

std::string UnicodeText(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes + std::string(2, '\0');
}

// Text, an image, a file list, HTML and a format no program can read any more.
ClipboardSnapshot UserContents(const std::string& text = "user text") {
    ClipboardSnapshot s;
    s.formats = {
        {cf::UNICODETEXT, "", UnicodeText(text)},
        {cf::LOCALE, "", std::string("\x11\x04\0\0", 4)},
        {cf::DIB, "", std::string("\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x20\0", 16) + "pixels"},
        {cf::HDROP, "", std::string("\x14\0\0\0", 4) + std::string(16, '\0') + "C\0:\0\\\0a\0\0\0\0\0"},
        {0xC0F0, "HTML Format", "Version:0.9\r\n<b>user</b>"},
        {0xC0F1, "Delayed Elsewhere", "never read"},
    };
    return s;
}

ClipboardSnapshot Readable(ClipboardSnapshot s, std::uint32_t unreadable) {
    ClipboardSnapshot out;
    for (const ClipboardFormatData& f : s.formats)
        if (f.format != unreadable) out.formats.push_back(f);
    return out;
}

ClipboardSnapshot Current(FakeDesktop& desk) {
    ClipboardSnapshot now;
    desk.SaveClipboard(0, now);
    return now;
}

// --- The keeper on the fake desktop ---------------------------------------------------------

class ClipboardKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        desk.unreadableFormats.insert(0xC0F1);
        desk.CopyByOtherProgram(UserContents(), kOtherProgram);
    }
    FakeDesktop desk;
    ClipboardKeeper keeper{desk};
};

TEST_F(ClipboardKeeperTest, EveryReadableFormatComesBackAndTheUnreadableOneIsLeftOut) {
    ASSERT_TRUE(keeper.PutWord(kOwner, "word", true));
    EXPECT_EQ(desk.clipboardText, "word");
    EXPECT_TRUE(keeper.HasKept());
    keeper.RestoreAfterRun(kOwner, true);
    EXPECT_EQ(Current(desk), Readable(UserContents(), 0xC0F1));
    EXPECT_FALSE(keeper.HasKept());
    // Put back once only: a second end finds nothing kept.
    desk.ClearLog();
    keeper.RestoreAfterRun(kOwner, true);
    EXPECT_TRUE(desk.Calls(PortCall::RestoreClipboard).empty());
}

TEST_F(ClipboardKeeperTest, AnEmptyClipboardComesBackEmpty) {
    desk.CopyByOtherProgram(ClipboardSnapshot{}, kOtherProgram);
    ASSERT_TRUE(keeper.PutWord(kOwner, "word", true));
    keeper.RestoreAfterRun(kOwner, true);
    EXPECT_FALSE(desk.clipboardHasText);
    EXPECT_TRUE(desk.clipboardFormats.formats.empty());
}

// What changes between the word's copy and the end of the search, and whether the user's
// earlier contents come back; otherwise the clipboard keeps what it has then.
struct SequenceCase {
    const char* name;
    bool keep;                 // the search asked for the contents to be kept
    bool allowed;              // the end of the search allows the restore
    const char* copiedMeanwhile;  // a copy during the search ("" = none)
    Wnd copiedBy;                 // ... by this window
    bool restored;
};

class SequenceRuleTest : public ClipboardKeeperTest,
                         public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceRuleTest, TheUserContentsComeBackOnlyOverTheWord) {
    const SequenceCase& c = GetParam();
    ASSERT_TRUE(keeper.PutWord(kOwner, "word", c.keep));
    const std::string copied = c.copiedMeanwhile;
    if (!copied.empty()) desk.CopyByOtherProgram(UserContents(copied), c.copiedBy);
    const ClipboardSnapshot before = Current(desk);
    keeper.RestoreAfterRun(kOwner, c.allowed);
    EXPECT_EQ(Current(desk), c.restored ? Readable(UserContents(), 0xC0F1) : before) << c.name;
    EXPECT_FALSE(keeper.HasKept());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceRuleTest,
    ::testing::Values(
        SequenceCase{"word still there", true, true, "", 0, true},
        SequenceCase{"a copy meanwhile wins", true, true, "newer copy", kOtherProgram, false},
        SequenceCase{"a copy of the same text meanwhile wins", true, true, "word", kOtherProgram,
                     false},
        // The owner is the same window (the user copied in the main window): the number tells.
        SequenceCase{"a copy by the same window meanwhile wins", true, true, "own", kOwner, false},
        SequenceCase{"the end does not allow it", true, false, "", 0, false},
        SequenceCase{"nothing was kept", false, true, "", 0, false}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(ClipboardKeeperTest, ASequenceNumberThatIsBackAtTheWordsButOfAnotherOwnerIsNotTheWord) {
    // Another program copied and the number was read back as the word's (it cannot be told
    // from the number alone): the owner check in the restore keeps its copy.
    ASSERT_TRUE(keeper.PutWord(kOwner, "word", true));
    desk.CopyByOtherProgram(UserContents("theirs"), kOtherProgram);
    --desk.clipboardSequence;
    keeper.RestoreAfterRun(kOwner, true);
    EXPECT_EQ(desk.clipboardText, "theirs");
}

TEST_F(ClipboardKeeperTest, ContentsThatCannotBeReadAreNotKeptAndTheWordGoesThereAllTheSame) {
    desk.Fail(PortCall::SaveClipboard, 1);
    ASSERT_TRUE(keeper.PutWord(kOwner, "word", true));
    EXPECT_FALSE(keeper.HasKept());
    keeper.RestoreAfterRun(kOwner, true);
    EXPECT_EQ(desk.clipboardText, "word");
    EXPECT_TRUE(desk.Calls(PortCall::RestoreClipboard).empty());
}

TEST_F(ClipboardKeeperTest, AWordThatCannotBePutThereKeepsNothing) {
    desk.Fail(PortCall::SetClipboardText, 1);
    EXPECT_FALSE(keeper.PutWord(kOwner, "word", true));
    EXPECT_FALSE(keeper.HasKept());
    keeper.RestoreAfterRun(kOwner, true);
    EXPECT_TRUE(desk.Calls(PortCall::RestoreClipboard).empty());
    EXPECT_EQ(desk.clipboardText, "user text");
}

TEST_F(ClipboardKeeperTest, TheRestoreIsItsOwnChangeWhileItIsMadeAndUntilTheNextChange) {
    ASSERT_TRUE(keeper.PutWord(kOwner, "word", true));
    EXPECT_FALSE(keeper.IsOwnRestore());
    std::vector<bool> duringChange;
    desk.onClipboardChanged = [&] { duringChange.push_back(keeper.IsOwnRestore()); };
    keeper.RestoreAfterRun(kOwner, true);
    EXPECT_EQ(duringChange, std::vector<bool>{true});
    EXPECT_TRUE(keeper.IsOwnRestore());  // a notification that comes late through the chain
    desk.CopyByOtherProgram(UserContents("next copy"), kOtherProgram);
    EXPECT_EQ(duringChange, (std::vector<bool>{true, false}));
    EXPECT_FALSE(keeper.IsOwnRestore());
}

TEST_F(ClipboardKeeperTest, AFailingRestoreIsNoOwnChangeAndThrowsNothing) {
    ASSERT_TRUE(keeper.PutWord(kOwner, "word", true));
    desk.Fail(PortCall::RestoreClipboard, 1);
    keeper.RestoreAfterRun(kOwner, true);
    EXPECT_FALSE(keeper.IsOwnRestore());
    EXPECT_EQ(desk.clipboardText, "word");
}

TEST_F(ClipboardKeeperTest, TheWordCarriesTheThreeMarkers) {
    ASSERT_TRUE(keeper.PutWord(kOwner, "word", false));
    const std::string dword0(4, '\0');
    std::map<std::string, std::string> markers;
    for (const ClipboardFormatData& f : desk.clipboardFormats.formats)
        if (!f.name.empty()) markers[f.name] = f.bytes;
    EXPECT_EQ(markers, (std::map<std::string, std::string>{{kExcludeFromMonitorFormat, dword0},
                                                           {kClipboardHistoryFormat, dword0},
                                                           {kCloudClipboardFormat, dword0}}));
}

// --- The main window: which searches keep and put back --------------------------------------

class RestoreClipboardTest : public MainFixture {
protected:
    void SetUpDicts(const std::string& extra) {
        a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
        b = AddDict("Dict B", "DictFrame", "Edit", 400, 0);
        Create(IniWith({Record("Dict A"), Record("Dict B")}, extra));
        desk.CopyByOtherProgram(UserContents(), kOtherProgram);
        // What the clipboard holds at each wait of the search (one after each dictionary).
        desk.onSleep = [this](std::uint32_t) {
            if (during) during();
            seenInWaits.push_back(desk.clipboardHasText ? desk.clipboardText : "(no text)");
        };
    }
    void TypedSearch(const std::string& word) {
        main->WordTextChanged(word);
        main->btnSendClick();
    }
    FakeDict a, b;
    std::vector<std::string> seenInWaits;
    std::function<void()> during;
};

TEST_F(RestoreClipboardTest, ATypedSearchPastesTheWordAndPutsTheUserContentsBackAfterwards) {
    SetUpDicts("RestoreClipboard=1\r\n");
    TypedSearch("word");
    EXPECT_EQ(Pastes(a.box), 1u);
    EXPECT_EQ(Pastes(b.box), 1u);
    // The start delay's wait and one after each dictionary: the word is there all the time.
    EXPECT_EQ(seenInWaits, (std::vector<std::string>{"word", "word", "word"}));
    EXPECT_EQ(Current(desk), UserContents());
    EXPECT_EQ(main->cmbWord.items, std::vector<std::string>{"word"});
}

TEST_F(RestoreClipboardTest, WithTheSettingOffTheWordStays) {
    SetUpDicts("");
    TypedSearch("word");
    EXPECT_EQ(desk.clipboardText, "word");
    EXPECT_TRUE(desk.Calls(PortCall::SaveClipboard).empty());
}

TEST_F(RestoreClipboardTest, ACopyMadeDuringTheSearchStays) {
    SetUpDicts("RestoreClipboard=1\r\n");
    during = [this] {
        if (Pastes(a.box) == 1 && Pastes(b.box) == 0)
            desk.CopyByOtherProgram(UserContents("copied meanwhile"), kOtherProgram);
    };
    TypedSearch("word");
    EXPECT_EQ(desk.clipboardText, "copied meanwhile");
}

TEST_F(RestoreClipboardTest, ASearchThatFailsHalfwayStillPutsTheContentsBack) {
    SetUpDicts("RestoreClipboard=1\r\n");
    main->IniData().Dictionaries.Items(1).SetHandle("12x");
    main->WordTextChanged("word");
    EXPECT_THROW(main->btnSendClick(), std::runtime_error);
    EXPECT_EQ(Pastes(a.box), 1u);
    EXPECT_EQ(Current(desk), UserContents());
}

TEST_F(RestoreClipboardTest, WithTheWatchOnNothingIsKeptAndTheWordStays) {
    SetUpDicts("RestoreClipboard=1\r\nDetectClipboardChange=1\r\n");
    // The word's copy is the change the watch searches, as the system notifies it.
    desk.onClipboardChanged = [this] { main->WMDrawClipboard(); };
    TypedSearch("word");
    EXPECT_EQ(Pastes(a.box), 1u);
    EXPECT_TRUE(desk.Calls(PortCall::SaveClipboard).empty());
    EXPECT_TRUE(desk.Calls(PortCall::RestoreClipboard).empty());
    EXPECT_EQ(desk.clipboardText, "word");
}

TEST_F(RestoreClipboardTest, TheWatchSwitchedOnDuringTheSearchKeepsTheWord) {
    SetUpDicts("RestoreClipboard=1\r\n");
    during = [this] {
        if (!main->IniData().DetectClipboardChange)
            main->MenuCommand(MainMenuId::DetectClipboardChange);
    };
    TypedSearch("word");
    EXPECT_TRUE(desk.Calls(PortCall::RestoreClipboard).empty());
    EXPECT_EQ(desk.clipboardText, "word");
}

TEST_F(RestoreClipboardTest, SearchesThatDidNotCopyTheWordPutNothingBack) {
    SetUpDicts("RestoreClipboard=1\r\n");
    // The send hotkey searches the clipboard's text without copying anything.
    main->WMHotKey(HotKeyId::Send);
    EXPECT_EQ(Pastes(a.box), 1u);
    EXPECT_TRUE(desk.Calls(PortCall::SaveClipboard).empty());
    EXPECT_EQ(Current(desk), UserContents());
}

TEST_F(RestoreClipboardTest, TheRestoreIsNoChangeTheWatchSearchesButTheNextCopyIs) {
    SetUpDicts("RestoreClipboard=1\r\n");
    TypedSearch("word");
    ASSERT_EQ(Current(desk), UserContents());
    // The restore's notification comes late (through another viewer) and finds the watch on.
    main->MenuCommand(MainMenuId::DetectClipboardChange);
    main->WMDrawClipboard();
    EXPECT_EQ(Pastes(a.box), 1u);
    EXPECT_EQ(main->cmbWord.items, std::vector<std::string>{"word"});
    // The watch works as before for the next copy.
    desk.CopyByOtherProgram(UserContents("next"), kOtherProgram);
    main->WMDrawClipboard();
    EXPECT_EQ(Pastes(a.box), 2u);
    EXPECT_EQ(main->cmbWord.text, "next");
}

TEST_F(RestoreClipboardTest, EachOfTwoSearchesPutsBackWhatWasThereBeforeIt) {
    SetUpDicts("RestoreClipboard=1\r\n");
    TypedSearch("first");
    desk.CopyByOtherProgram(UserContents("between"), kOtherProgram);
    TypedSearch("second");
    EXPECT_EQ(Current(desk), UserContents("between"));
    EXPECT_EQ(Pastes(b.box), 2u);
}

}  // namespace
}  // namespace quorlin
