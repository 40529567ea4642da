// The settings record and its INI file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/QuorlinDestInfoUnit.h"
#include "settings/QuorlinDicGroupUnit.h"

namespace quorlin {

class OsPort;

// The word history keeps at most this many entries (the word box's list; `History` holds them).
constexpr std::size_t kMaxHistory = 30;

// The error SaveToIni raises: "%s に書き込めません" with the file's path (the message in code
// page 932, the path converted to it for the box).
class TIniWriteError : public std::runtime_error {
public:
    explicit TIniWriteError(const std::string& message) : std::runtime_error(message) {}
};

class TQuorlinIniData {
public:
    explicit TQuorlinIniData(OsPort& port);
    TQuorlinIniData(const TQuorlinIniData&) = delete;
    TQuorlinIniData& operator=(const TQuorlinIniData&) = delete;

    // Fields in declared order, with their Create defaults. Load, save and CopyFrom go through
    // one table of the [Quorlin] keys (QuorlinIniDataUnit.cpp): a new setting is added there.
    std::int32_t StartDelay = 1000;
    std::int32_t SendInterval = 1000;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool StayOnTop = true;
    std::string SendHotKey = "011F";
    std::string ActivateHotKey = "011K";
    std::string NextDicHotKey = "011N";
    std::string PrevDicHotKey = "011P";
    std::string ActivateAppHotKey;  // legacy, read only to migrate it
    bool DetectClipboardChange = false;
    bool AddSlashForCobuildEdict = true;
    bool ActivateAppBeforeSending = true;
    TQuorlinDestInfoStrings Dictionaries;
    bool SetFocusToTextOnCobuildEdict = true;
    bool SetFocusToTextOnSrd = true;
    bool ActivateDicAfterward = false;
    bool ChangeEnterFor1stDic = false;
    bool CloseSrdNotFoundDlg = true;
    std::string ActivateAppCaption;  // legacy, read only to migrate it
    bool NoEnterToPDIC = true;
    std::string FontName = "ＭＳ Ｐゴシック";
    std::int32_t FontSize = 9;
    std::vector<std::string> ActivateAppList;  // "hotkey text=caption" lines
    std::string History;                       // comma text, newest first, in UTF-8
    std::int32_t ActiveGroup = 0;
    TQuorlinDicGroups DicGroups;
    bool ShowGroupCombo = true;
    std::int32_t Width = 225;
    std::uint8_t Compati95 = 1;
    // Added after the original settings: the send report and the clipboard.
    bool WaitUntilReceived = false;  // a pass ends once the dictionary has handled the word
    bool ReportUnreached = true;     // a balloon names the dictionaries a search did not reach
    bool RestoreClipboard = false;   // a typed search puts the clipboard back afterwards

    void CopyFrom(const TQuorlinIniData& source);
    // The settings file: the executable's path with ".ini"; when that file does not exist and
    // the executable's folder cannot be written, the same name in "%APPDATA%\Quorlin\". A path
    // in UTF-8, as the port's file calls take it.
    std::string IniFileName() const;
    void LoadFromIni();
    void SaveToIni() const;  // throws TIniWriteError

private:
    // The file's text with the record written into it; `history` is the History value as the
    // text holds it.
    std::string WriteRecord(const std::string& fileText, const std::string& history) const;

    OsPort& port_;
};

// Name and value parts of an ActivateAppList line ("name=value").
std::string ListLineName(const std::string& line);
std::string ListLineValue(const std::string& line);

}  // namespace quorlin
