// What the Win32 adapter's files share: the handle conversions and the lazily loaded system
// functions.
#pragma once

#include <cstdint>
#include <string>

#include "port/OsPort.h"
#include "port/win32/Win32Api.h"

namespace quorlin {

inline HWND H(Wnd wnd) { return reinterpret_cast<HWND>(wnd); }
inline Wnd W(HWND hwnd) { return reinterpret_cast<Wnd>(hwnd); }

// A function of a system DLL, which is loaded from the system folder on the first call and
// stays loaded; nullptr when the DLL or the function is not there.
// Milliseconds on the performance counter: to the millisecond, where GetTickCount moves in
// steps of a clock tick (15.6 ms on most machines), too coarse for waits of a few milliseconds.
inline std::uint64_t PerformanceMs() {
    static const long long frequency = [] {
        LARGE_INTEGER f;
        return ::QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1000LL;
    }();
    LARGE_INTEGER now;
    if (!::QueryPerformanceCounter(&now)) return ::GetTickCount64();
    const auto ticks = static_cast<unsigned long long>(now.QuadPart);
    const auto perSecond = static_cast<unsigned long long>(frequency);
    return ticks / perSecond * 1000 + ticks % perSecond * 1000 / perSecond;
}

template <typename Fn>
Fn SystemFunction(const wchar_t* dll, const char* name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + dll;
    HMODULE module = ::LoadLibraryW(path.c_str());
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                  : nullptr;
}

}  // namespace quorlin
