// A main window on the fake desktop: the logic class with a view that keeps what it was told,
// settings read from a real temporary INI file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SettingsTestSupport.h"
#include "main/QuorlinMainUnit.h"
#include "port/fake/FakeDesktop.h"
#include "TempIniFolder.h"

namespace quorlin {
namespace testing_support {

// What a settings dialog does while it is shown: edits its controls through the dialog's
// events, then closes it; returns the modal result (true: OK).
using SettingsScript = std::function<bool(TQuorlinSettings&, FakeSettingsView&)>;

// The settings dialog the fake main view makes: ShowModal runs the test's script.
class FakeSettingsHost : public SettingsDialogHost {
public:
    FakeSettingsHost(FakeDesktop& desk, Wnd handle, SettingsScript script)
        : dialog_(desk, view_), script_(std::move(script)) {
        view_.handle = handle;
    }
    TQuorlinSettings& Dialog() override { return dialog_; }
    bool ShowModal() override { return script_ ? script_(dialog_, view_) : false; }

private:
    FakeSettingsView view_;
    TQuorlinSettings dialog_;
    SettingsScript script_;
};

// Scripts: OK as the button does (the dialog stays open when its checks fail, and is then
// cancelled), and キャンセル.
inline bool PressOk(TQuorlinSettings& d, FakeSettingsView&) { return d.FormCloseQuery(true); }
inline bool PressCancel(TQuorlinSettings& d, FakeSettingsView&) {
    d.FormCloseQuery(false);
    return false;
}

class FakeMainView : public MainView {
public:
    explicit FakeMainView(FakeDesktop& desk) : desk_(desk) {}
    Wnd handle = 0;
    int dpi = 96;
    int frameWidth = 16, frameHeight = 39;  // outer minus client size
    bool visible = true, minimized = false;
    int closeRequests = 0, focusRequests = 0, repaints = 0, selections = 0;
    std::vector<MainPart> refreshed;
    // Height of a one-line combo box: grows with the font like a real one.
    int ComboHeightFor(const FontSpec& f) const { return (f.points * dpi + 36) / 72 + 8; }

    Wnd Handle() const override { return handle; }
    void Refresh(MainPart part) override { refreshed.push_back(part); }
    void RepaintWordBox() override { ++repaints; }
    void FocusWordBox() override { ++focusRequests; }
    void SelectWordBoxText() override { ++selections; }
    int MeasureComboHeight(const FontSpec& font) override { return ComboHeightFor(font); }
    int Dpi() const override { return dpi; }
    int ClientWidth() const override { return Rect_().width() - frameWidth; }
    void SetClientHeight(int height) override {
        Rect& r = desk_.Window(handle).rect;
        r.bottom = r.top + height + frameHeight;
    }
    int ClientHeight() const { return Rect_().height() - frameHeight; }
    Rect WindowRect() const override { return Rect_(); }
    void SetWindowBounds(int left, int top, int width) override {
        Rect& r = desk_.Window(handle).rect;
        const int h = r.height();
        r = {left, top, left + width, top + h};
    }
    // The balloon's texts in the order shown ("" = hidden), and the result window's calls.
    std::vector<std::string> balloons;
    int resultShows = 0, resultRefreshes = 0;
    void ShowSendBalloon(const std::string& text) override { balloons.push_back(text); }
    void ShowSendResults() override { ++resultShows; }
    void RefreshSendResults() override { ++resultRefreshes; }
    bool IsVisible() const override { return visible; }
    bool IsMinimized() const override { return minimized; }
    void Restore() override { minimized = false; }
    void Close() override { ++closeRequests; }

    // With makeSettingsDialog, CreateSettingsDialog gives a dialog (its window on the fake
    // desktop) that runs settingsScript when shown.
    bool makeSettingsDialog = false;
    SettingsScript settingsScript;
    int settingsDialogs = 0;
    std::unique_ptr<SettingsDialogHost> CreateSettingsDialog() override {
        if (!makeSettingsDialog) return nullptr;
        ++settingsDialogs;
        FakeWindow w;
        w.title = "クォーリンの設定";
        w.className = "QuorlinSettings";
        w.owner = handle;
        w.rect = {1200, 100, 1615, 483};  // clear of the fixtures' dictionaries
        w.thread = desk_.currentThread;
        return std::make_unique<FakeSettingsHost>(desk_, desk_.AddWindow(w), settingsScript);
    }

private:
    Rect Rect_() const { return desk_.Window(handle).rect; }
    FakeDesktop& desk_;
};

// A dictionary on the fake desktop: a frame window with one input box.
struct FakeDict {
    Wnd frame = 0;
    Wnd box = 0;
    ThreadId thread = 0;
};

class MainFixture : public ::testing::Test, protected TempIniFolder {
protected:
    void SetUp() override {
        desk.moduleFileName = MakeFolder("quorlin-main-", this);
        FakeWindow w;
        w.title = "クォーリン";
        w.className = "TQuorlinMain";
        w.rect = {125, 118, 125 + 225, 118 + 86};
        w.thread = desk.currentThread;
        view.handle = desk.AddWindow(w);
        desk.foreground = view.handle;
        desk.focus = view.handle;
    }
    void TearDown() override {
        main.reset();
        RemoveFolder();
    }

    // How many pastes were posted to `box`.
    std::size_t Pastes(Wnd box) const {
        std::size_t n = 0;
        for (const FakeCall& c : desk.Calls(PortCall::PostMessage))
            n += c.wnd == box && c.a == msg::WM_PASTE;
        return n;
    }

    // Adds a dictionary window at (left, top) with its box 20..220 x 30..50 inside it.
    FakeDict AddDict(const std::string& title, const std::string& frameClass = "DictFrame",
                     const std::string& boxClass = "Edit", int left = 300, int top = 200) {
        FakeDict d;
        d.thread = nextThread++;
        FakeWindow f;
        f.title = title;
        f.className = frameClass;
        f.rect = {left, top, left + 300, top + 200};
        f.thread = d.thread;
        d.frame = desk.AddWindow(f);
        FakeWindow b;
        b.parent = d.frame;
        b.className = boxClass;
        b.rect = {left + 20, top + 30, left + 220, top + 50};
        b.thread = d.thread;
        d.box = desk.AddWindow(b);
        return d;
    }

    // Creates the main window from the INI text (written first when not empty).
    TQuorlinMain& Create(const std::string& ini = std::string()) {
        if (!ini.empty()) WriteIni(ini);
        main = std::make_unique<TQuorlinMain>(desk, view);
        main->FormCreate();
        return *main;
    }

    FakeDesktop desk;
    FakeMainView view{desk};
    std::unique_ptr<TQuorlinMain> main;
    ThreadId nextThread = 10;
};

// An INI text with quick timing and the given destinations.
inline std::string IniWith(const std::vector<std::string>& destinations,
                           const std::string& extraQuorlin = std::string()) {
    // The first occurrence of a key wins, so the extra settings go first.
    // The main window stands apart from the dictionaries' windows.
    std::string s = "[Quorlin]\r\n" + extraQuorlin +
                    "StartDelay=0\r\nSendInterval=0\r\nX=2000\r\nY=2000\r\n";
    s += "[Dictionaries]\r\n";
    for (std::size_t i = 0; i < destinations.size(); ++i)
        s += std::to_string(i) + "=" + destinations[i] + "\r\n";
    return s;
}

// The record of a box added by AddDict: the picked point lies 40, 40 inside the frame.
inline std::string Record(const std::string& title, const std::string& groupBits = "",
                          const std::string& exact = "", const std::string& frameClass = "DictFrame",
                          const std::string& boxClass = "Edit") {
    return "\"" + title + "\"," + frameClass + ",40,40," + boxClass + ",0," + groupBits + "," + exact;
}

}  // namespace testing_support
}  // namespace quorlin
