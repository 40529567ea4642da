// What arrives while a search runs: its waits answer sent messages, so a clipboard notification,
// a click or a close request can reach the main window in the middle of a search. Each is taken
// up after the search, in the order it came; nothing runs inside it.
#include <gtest/gtest.h>

#include "MainTestSupport.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

class RunningSearchTest : public MainFixture {
protected:
    void SetUpTwo(const std::string& extra) {
        a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
        b = AddDict("Dict B", "DictFrame", "Edit", 400, 0);
        Create(IniWith({Record("Dict A"), Record("Dict B")},
                       "StartDelay=10\r\nSendInterval=20\r\n" + extra));
    }
    // Runs `during` in the wait after the first destination, once.
    void During(std::function<void()> during) {
        int waits = 0;
        desk.onSleep = [this, during, waits](std::uint32_t) mutable {
            if (++waits == 2) during();
        };
    }
    std::size_t PendingPosts() const {
        std::size_t n = 0;
        for (const FakeCall& c : desk.Calls(PortCall::PostMessage))
            n += c.wnd == view.handle && c.a == msg::WM_PENDINGSEARCH;
        return n;
    }
    void CopyElsewhere(const std::string& text) {
        desk.clipboardHasText = true;
        desk.clipboardText = text;
        main->WMDrawClipboard();  // the system's notification, sent to the viewer
    }
    FakeDict a, b;
};

TEST_F(RunningSearchTest, ClipboardChangesDuringTheWaitsAreSearchedAfterTheRunInOrder) {
    SetUpTwo("DetectClipboardChange=1\r\n");
    main->FNextClipViewer = 0x555;
    bool searching = false;
    std::size_t passedOnDuringRun = 0;
    During([&] {
        searching = main->IsSearching();
        CopyElsewhere("second");
        CopyElsewhere("third");
        for (const FakeCall& c : desk.Calls(PortCall::SendMessageTimeout))
            passedOnDuringRun += c.wnd == 0x555 && c.a == msg::WM_DRAWCLIPBOARD;
    });
    desk.ClearLog();
    CopyElsewhere("first");

    EXPECT_TRUE(searching);
    EXPECT_EQ(passedOnDuringRun, 3u);  // the chain is served at once, also during the run
    EXPECT_EQ(Pastes(a.box), 1u);
    EXPECT_EQ(Pastes(b.box), 1u);
    EXPECT_EQ(main->cmbWord.items, std::vector<std::string>{"first"});
    EXPECT_EQ(main->cmbWord.text, "first");  // the word box is left alone meanwhile
    EXPECT_EQ(PendingPosts(), 2u);
    EXPECT_FALSE(main->IsSearching());

    desk.onSleep = nullptr;
    main->WMPendingSearch();
    EXPECT_EQ(main->cmbWord.items, (std::vector<std::string>{"second", "first"}));
    main->WMPendingSearch();
    EXPECT_EQ(main->cmbWord.items, (std::vector<std::string>{"third", "second", "first"}));
    main->WMPendingSearch();  // nothing is left
    EXPECT_EQ(main->cmbWord.items.size(), 3u);
    EXPECT_EQ(Pastes(a.box), 3u);
    EXPECT_EQ(Pastes(b.box), 3u);
    // Clipboard-triggered: none of them copied the word again.
    EXPECT_EQ(desk.Calls(PortCall::SetClipboardText).size(), 0u);
}

TEST_F(RunningSearchTest, AClickDuringTheWaitsSearchesAfterTheRun) {
    SetUpTwo("");
    During([&] {
        main->WordTextChanged("typed");
        main->btnSendClick();  // a click sent to the button meanwhile
    });
    main->WordTextChanged("first");
    desk.ClearLog();
    main->btnSendClick();
    EXPECT_EQ(Pastes(a.box), 1u);
    EXPECT_EQ(Pastes(b.box), 1u);
    EXPECT_EQ(PendingPosts(), 1u);
    EXPECT_EQ(desk.clipboardText, "first");

    desk.onSleep = nullptr;
    main->WMPendingSearch();
    EXPECT_EQ(desk.clipboardText, "typed");  // an ordinary click: the word is copied
    EXPECT_EQ(main->cmbWord.items, (std::vector<std::string>{"typed", "first"}));
    EXPECT_EQ(Pastes(b.box), 2u);
}

TEST_F(RunningSearchTest, ACloseRequestWaitsForTheEndOfTheRun) {
    SetUpTwo("");
    EXPECT_FALSE(main->DeferClose());  // no search: the close goes ahead
    int closesDuringRun = -1;
    bool deferred = false;
    During([&] {
        deferred = main->DeferClose();
        closesDuringRun = view.closeRequests;
    });
    main->WordTextChanged("w");
    main->btnSendClick();
    EXPECT_TRUE(deferred);
    EXPECT_EQ(closesDuringRun, 0);
    EXPECT_EQ(Pastes(b.box), 1u);  // the run went on to its end
    EXPECT_EQ(view.closeRequests, 1);
}

TEST_F(RunningSearchTest, APendingSearchTakenUpDuringARunIsPostedAgainAfterIt) {
    SetUpTwo("DetectClipboardChange=1\r\n");
    During([&] {
        CopyElsewhere("second");
        main->WMPendingSearch();  // a loop inside the run dispatched the posted message
    });
    CopyElsewhere("first");
    EXPECT_EQ(main->cmbWord.items, std::vector<std::string>{"first"});
    EXPECT_EQ(PendingPosts(), 2u);  // once when queued, once again at the end
    desk.onSleep = nullptr;
    main->WMPendingSearch();
    main->WMPendingSearch();
    EXPECT_EQ(main->cmbWord.items, (std::vector<std::string>{"second", "first"}));
}

TEST_F(RunningSearchTest, AnErrorInsideTheRunStillEndsIt) {
    SetUpTwo("");
    main->IniData().Dictionaries.Items(1).SetHandle("12x");
    main->WordTextChanged("w");
    EXPECT_THROW(main->btnSendClick(), std::runtime_error);
    EXPECT_FALSE(main->IsSearching());
    EXPECT_FALSE(main->DeferClose());
}

struct WaitCase {
    std::int32_t stored;
    std::uint32_t waited;
};

class WaitCapTest : public MainFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitCapTest, StartDelayAndSendIntervalWaitAtMostThirtySeconds) {
    const WaitCase& c = GetParam();
    AddDict("Dict A");
    const std::string value = std::to_string(c.stored);
    Create(IniWith({Record("Dict A")}, "StartDelay=" + value + "\r\nSendInterval=" + value + "\r\n"));
    main->WordTextChanged("w");
    desk.ClearLog();
    main->btnSendClick();
    const auto sleeps = desk.Calls(PortCall::Sleep);
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_EQ(sleeps[0].a, c.waited);
    EXPECT_EQ(sleeps[1].a, c.waited);
}

INSTANTIATE_TEST_SUITE_P(Cap, WaitCapTest,
                         ::testing::Values(WaitCase{0, 0}, WaitCase{1000, 1000},
                                           WaitCase{29999, 29999}, WaitCase{30000, 30000},
                                           WaitCase{30001, 30000}, WaitCase{3600000, 30000},
                                           WaitCase{2147483647, 30000}, WaitCase{-7, 0}));

}  // namespace
}  // namespace quorlin
