// 全般: the window's behaviour, the compatibility box and the font.
#include <algorithm>

#include "common/Application.h"
#include "text/Cp932Bytes.h"
#include "common/IntText.h"
#include "dialogs/QuorlinSettingsUnit.h"
#include "dialogs/pages/PageSupport.h"

namespace quorlin {

namespace {

using SC = SettingsControl;

const char* const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};

const char* const kM6 = "フォントサイズの指定内容が無効です。\r\n1 ～ 99 の範囲の数値を入力して下さい。";

const char* const kCompati95Description =
    "Windows98以降では、クォーリンから検索した後でタスクバーの各辞書アプリが点滅してしまったり、"
    "他アプリのアクティブ化がスムーズにいかないことがあります。\r\n"
    "この現象は、Windows フォルダにある win.ini に設定を追加することにより解決できます。\r\n"
    "具体的には、win.ini の [Compatibility95] セクションに Quorlin=0x00000002 という１行を追加します。\r\n"
    "\r\n"
    "このチェックボックスにチェックを入れることにより、win.ini に対しこの修正を自動で行なうことができます。\r\n"
    "（win.ini にこの１行を追加する以外は、他のシステムファイルやレジストリの改変は一切行ないません。）\r\n"
    "修正前に win.ini のバックアップをとったりはしませんので、心配な方は手でバックアップしておいて下さい。\r\n"
    "\r\n"
    "この設定は、次回のクォーリン起動時から有効となります。\r\n"
    "\r\n"
    "この設定は、クォーリンから各辞書を検索したりアクティブ化したりする場合にのみ有効です。\r\n"
    "各アプリ単独での動作やOS全体の挙動に影響を与えることはありません。";

// "Default" and the installed faces without the vertical "@" ones, sorted by name as the font
// list shows them (letter case ignored, then byte order), each name once.
std::vector<std::string> FontList(std::vector<std::string> names) {
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return !n.empty() && n[0] == '@'; }),
                names.end());
    names.push_back("Default");
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = FoldAsciiCase(a), fb = FoldAsciiCase(b);
        return fa != fb ? fa < fb : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::vector<std::string> FontSizeItems() {
    return std::vector<std::string>(std::begin(kFontSizes), std::end(kFontSizes));
}

void TQuorlinSettings::LoadGeneralPage() {
    const TQuorlinIniData& ini = *FIniCopy;
    LoadShownSettings(SettingsPage::General);
    const bool compatApplies = ini.Compati95 != 2;
    for (SC c : {SC::chkCompati95, SC::lblCompati95Desc, SC::btnCompati95Desc})
        C(c).enabled = compatApplies;
    C(SC::chkCompati95).checked = compatApplies && ini.Compati95 == 0;

    // The font. A saved name the system does not list under that exact name (another
    // locale's name of the same face, a face since removed) is listed as it is, so that OK
    // keeps it instead of storing no name at all.
    SettingsControlState& fontName = C(SC::cmbFontName);
    std::vector<std::string> faces = FView.ScreenFontNames();
    if (!ini.FontName.empty() && std::find(faces.begin(), faces.end(), ini.FontName) == faces.end())
        faces.push_back(ini.FontName);
    fontName.items = FontList(std::move(faces));
    const auto found = std::find(fontName.items.begin(), fontName.items.end(), ini.FontName);
    fontName.itemIndex =
        found == fontName.items.end() ? -1 : static_cast<int>(found - fontName.items.begin());
    C(SC::cmbFontSize).text = std::to_string(ini.FontSize);
}

bool TQuorlinSettings::CheckGeneralPage() {
    std::int32_t size = 0;
    if (!TryStrToInt(AsciiDigits(C(SC::cmbFontSize).text), size) || size < 1 || size > 99)
        return Refuse(SC::cmbFontSize, SettingsPage::General, kM6);
    return true;
}

void TQuorlinSettings::StoreGeneralPage() {
    TQuorlinIniData& ini = *FIniCopy;
    StoreShownSettings(SettingsPage::General);
    if (ini.Compati95 != 2) ini.Compati95 = C(SC::chkCompati95).checked ? 0 : 1;

    // With no entry selected the name stays as it was.
    const SettingsControlState& fontName = C(SC::cmbFontName);
    if (fontName.itemIndex >= 0 && fontName.itemIndex < static_cast<int>(fontName.items.size()))
        ini.FontName = fontName.items[static_cast<std::size_t>(fontName.itemIndex)];
    ini.FontSize = StrToIntDef(AsciiDigits(C(SC::cmbFontSize).text), ini.FontSize);
}

void TQuorlinSettings::btnCompati95DescClick() {
    if (!C(SC::btnCompati95Desc).enabled) return;
    FPort.MessageBox(FView.Handle(), kCompati95Description, kApplicationTitle,
                     mb::OK | mb::ICONINFORMATION);
}

}  // namespace quorlin
