// The settings dialog on the fake desktop: the logic class with a view that records what it was
// told, answers input boxes from a queue and lists a chosen set of fonts.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/QuorlinSettingsUnit.h"
#include "port/fake/FakeDesktop.h"
#include "TempIniFolder.h"

namespace quorlin {
namespace testing_support {

class FakeSettingsView : public SettingsView {
public:
    Wnd handle = 0;
    std::vector<SettingsControl> refreshed;
    std::vector<std::string> fonts = {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "Arial", "@ＭＳ ゴシック",
                                      "Tahoma"};
    // Answers of the input box, in order; nullopt stands for キャンセル. With none left, Cancel.
    std::deque<std::optional<std::string>> inputAnswers;
    struct Query {
        std::string caption, prompt, text;
    };
    std::vector<Query> queries;
    std::vector<bool> dragStates;  // SetDragState calls
    std::vector<Rect> outlines;    // ShowDragOutline calls
    std::vector<std::pair<SettingsControl, bool>> focused;
    Point panelOrigin{100, 200};  // screen point of the star panel's client origin

    Wnd Handle() const override { return handle; }
    void Refresh(SettingsControl control) override { refreshed.push_back(control); }
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& text) override {
        queries.push_back({caption, prompt, text});
        if (inputAnswers.empty()) return false;
        const std::optional<std::string> answer = inputAnswers.front();
        inputAnswers.pop_front();
        if (!answer) return false;
        text = *answer;
        return true;
    }
    std::vector<std::string> ScreenFontNames() override { return fonts; }
    void SetDragState(bool dragging) override { dragStates.push_back(dragging); }
    // The panel holding the mouse capture (Count: none), as CapturePanel left it.
    SettingsControl capturedPanel = SettingsControl::Count;
    void CapturePanel(SettingsControl panel, bool capture) override {
        if (capture) capturedPanel = panel;
        else if (capturedPanel == panel) capturedPanel = SettingsControl::Count;
    }
    void ShowDragOutline(const Rect& screenRect) override { outlines.push_back(screenRect); }
    Point ClientToScreen(SettingsControl, Point p) override {
        return Point{panelOrigin.x + p.x, panelOrigin.y + p.y};
    }
    void FocusControl(SettingsControl control, bool caretAtEnd) override {
        focused.emplace_back(control, caretAtEnd);
    }

    bool WasRefreshed(SettingsControl c) const {
        for (SettingsControl r : refreshed)
            if (r == c) return true;
        return false;
    }
};

// A dialog opened on settings read from a real temporary INI file.
class SettingsFixture : public ::testing::Test, protected TempIniFolder {
protected:
    using SC = SettingsControl;

    void SetUp() override {
        desk.moduleFileName = MakeFolder("quorlin-settings-", this);
        FakeWindow w;
        w.title = "クォーリンの設定";
        w.className = "QuorlinSettings";
        w.rect = {50, 50, 50 + 415, 50 + 383};
        w.thread = desk.currentThread;
        view.handle = desk.AddWindow(w);
    }
    void TearDown() override {
        dlg.reset();
        source.reset();
        RemoveFolder();
    }
    bool IniExists() const { return std::filesystem::exists(IniPath()); }

    // Reads the settings from `ini` (written first when not empty), removes the file again when
    // asked, and opens the dialog on them.
    TQuorlinSettings& Open(const std::string& ini = std::string(), bool keepFile = false) {
        if (!ini.empty()) WriteIni(ini);
        source = std::make_unique<TQuorlinIniData>(desk);
        source->LoadFromIni();
        if (!keepFile) {
            std::error_code ec;
            std::filesystem::remove(IniPath(), ec);
        }
        return OpenOn(*source);
    }
    TQuorlinSettings& OpenOn(const TQuorlinIniData& data) {
        dlg = std::make_unique<TQuorlinSettings>(desk, view);
        dlg->SetIniData(data);
        desk.ClearLog();
        return *dlg;
    }

    SettingsControlState& C(SettingsControl c) { return dlg->C(c); }
    // The message boxes shown so far: "caption\ntext" each.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const FakeCall& c : desk.Calls(PortCall::MessageBox)) out.push_back(c.text);
        return out;
    }
    static std::string Box(const std::string& text) { return "クォーリン\n" + text; }

    FakeDesktop desk;
    FakeSettingsView view;
    std::unique_ptr<TQuorlinIniData> source;
    std::unique_ptr<TQuorlinSettings> dlg;
};

// An INI text with the given destinations and extra [Quorlin] settings.
inline std::string SettingsIni(const std::vector<std::string>& destinations,
                               const std::string& extraQuorlin = std::string(),
                               const std::string& moreSections = std::string()) {
    std::string s = "[Quorlin]\r\n" + extraQuorlin;
    s += "[Dictionaries]\r\n";
    for (std::size_t i = 0; i < destinations.size(); ++i)
        s += std::to_string(i) + "=" + destinations[i] + "\r\n";
    return s + moreSections;
}

}  // namespace testing_support
}  // namespace quorlin
