// Design lengths at 96 dpi in pixels of another dpi, alike in the window layer and in the
// window logic that lays out controls.
#pragma once

namespace quorlin {

// A length at 96 dpi in pixels of `dpi`, rounded half away from zero (as MulDiv rounds).
constexpr int ScaleForDpi(int value96, int dpi) {
    const long long p = static_cast<long long>(value96) * dpi;
    return static_cast<int>(p >= 0 ? (p + 48) / 96 : -((-p + 48) / 96));
}

}  // namespace quorlin
