// <windows.h> for the Win32 adapter and the window layer. The W functions are always called by
// their full names; the generic-name macros that collide with the port's method names are
// removed, so the port's interface reads the same in every translation unit.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif

#include <windows.h>
#include <commctrl.h>
#include <ddeml.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#undef FindWindow
#undef FindWindowEx
#undef GetWindowText
#undef GetClassName
#undef PostMessage
#undef SendMessage
#undef SendMessageTimeout
#undef MapVirtualKey
#undef GetProfileString
#undef WriteProfileString
#undef GetCommandLine
#undef MessageBox
#undef GetModuleFileName
#undef GlobalAddAtom
#undef GlobalGetAtomName
#undef ReplaceFile

// The common-controls macros send through SNDMSG: make it the W function.
#undef SNDMSG
#define SNDMSG ::SendMessageW

#include "port/OsPort.h"

namespace quorlin {

inline Rect ToRect(const RECT& r) {
    Rect out;
    out.left = r.left;
    out.top = r.top;
    out.right = r.right;
    out.bottom = r.bottom;
    return out;
}

}  // namespace quorlin
