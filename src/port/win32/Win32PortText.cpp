// The Win32 adapter's locale-aware text comparison.
#include "port/win32/Win32Port.h"

#include "port/win32/Cp932.h"
#include "port/win32/Win32Api.h"

namespace quorlin {

int Win32Port::CompareStringIgnoringCase(const std::string& a, const std::string& b) {
    const std::wstring wa = Cp932::ToWide(a), wb = Cp932::ToWide(b);
    const int result =
        ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, wa.c_str(),
                         static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()));
    // 0 is a failure (an invalid argument): the texts then count as equal only when they are.
    if (result == 0) return a == b ? 0 : (a < b ? -1 : 1);
    return result - CSTR_EQUAL;
}

}  // namespace quorlin
