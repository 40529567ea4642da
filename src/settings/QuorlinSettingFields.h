// Every scalar setting of [Quorlin], described once. The list makes the record's fields (with
// their defaults), the table that reads, writes and copies them (QuorlinIniDataUnit.cpp), and,
// for a setting a page of the settings dialog shows, its control and the load and store of
// that control (dialogs/SettingsModel.h, dialogs/SettingBindings.cpp).
//
//   QUORLIN_SETTING_FIELDS(FIELD, SHOWN, APP_LIST) calls, in the order of the file's keys:
//     FIELD(Shape, Name, Default)                a setting no page shows as it stands
//     SHOWN(Shape, Name, Default, Page, Control) a setting page `Page` shows in `Control`
//     APP_LIST()                                 where the [ActivateAppHotKey] section stands
//   Name is the field and the key. The shape gives the field's type and, for SHOWN, the
//   control's kind:
//     Bool    bool          a check box
//     Msec    std::int32_t  milliseconds; a seconds edit with one decimal, kMinIntervalMs to
//                           kMaxIntervalMs
//     Int     std::int32_t
//     Text    std::string
//     Legacy  std::string   read to migrate it, always written empty
//
// Adding a setting a page shows as a check box: one SHOWN row here and the control's row in
// the page's table (gui/pages/*PageRows.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "common/Application.h"

namespace quorlin {

// The waits of a search that the 送信間隔 page edits, in milliseconds; the send sequence holds
// a longer wait of a hand-edited file to the upper limit.
constexpr std::int32_t kMinIntervalMs = 100;
constexpr std::int32_t kMaxIntervalMs = 30000;

// The field types of the shapes.
using SettingBoolType = bool;
using SettingMsecType = std::int32_t;
using SettingIntType = std::int32_t;
using SettingTextType = std::string;
using SettingLegacyType = std::string;

}  // namespace quorlin

// clang-format off
#define QUORLIN_SETTING_FIELDS(FIELD, SHOWN, APP_LIST)                                          \
    FIELD(Int, X, 0)                                                                              \
    FIELD(Int, Y, 0)                                                                              \
    FIELD(Int, Width, 225)                                                                        \
    SHOWN(Bool, StayOnTop, true, General, chkStayOnTop)                                           \
    SHOWN(Msec, StartDelay, 1000, Interval, edtStartDelay)                                        \
    SHOWN(Msec, SendInterval, 1000, Interval, edtSendInterval)                                    \
    FIELD(Text, SendHotKey, "011F")                                                               \
    FIELD(Text, ActivateHotKey, "011K")                                                           \
    FIELD(Text, NextDicHotKey, "011N")                                                            \
    FIELD(Text, PrevDicHotKey, "011P")                                                            \
    FIELD(Legacy, ActivateAppHotKey, "")                                                          \
    FIELD(Legacy, ActivateAppCaption, "")                                                         \
    APP_LIST()                                                                                    \
    SHOWN(Bool, DetectClipboardChange, false, General, chkDetectClipboardChange)                  \
    SHOWN(Bool, AddSlashForCobuildEdict, true, Various, chkAddSlashForCobuildEdict)               \
    SHOWN(Bool, ActivateAppBeforeSending, true, General, chkActivateAppBeforeSending)             \
    SHOWN(Bool, SetFocusToTextOnCobuildEdict, true, Various, chkSetFocusToTextOnCobuildEdict)     \
    SHOWN(Bool, SetFocusToTextOnSrd, true, Various, chkSetFocusToTextOnSrd)                       \
    SHOWN(Bool, ActivateDicAfterward, false, General, chkActivateDicAfterward)                    \
    SHOWN(Bool, ChangeEnterFor1stDic, false, Various, chkChangeEnterFor1stDic)                    \
    SHOWN(Bool, CloseSrdNotFoundDlg, true, Various, chkCloseSrdNotFoundDlg)                       \
    SHOWN(Bool, NoEnterToPDIC, true, Various, chkNoEnterToPDIC)                                   \
    FIELD(Text, FontName, kFormFontName)                                                          \
    FIELD(Int, FontSize, kFormFontPoints)                                                         \
    /* comma text, newest first, in UTF-8 */                                                      \
    FIELD(Text, History, "")                                                                      \
    FIELD(Int, ActiveGroup, 0)                                                                    \
    SHOWN(Bool, ShowGroupCombo, true, General, chkShowGroupCombo)                                 \
    /* a pass ends once the dictionary has handled the word */                                    \
    SHOWN(Bool, WaitUntilReceived, false, Interval, chkWaitUntilReceived)                         \
    /* a balloon names the dictionaries a search did not reach */                                 \
    SHOWN(Bool, ReportUnreached, true, Various, chkReportUnreached)                               \
    /* a typed search puts the clipboard back afterwards */                                       \
    SHOWN(Bool, RestoreClipboard, false, General, chkRestoreClipboard)
// clang-format on
