// What the benchmarks share: the renderer's roofline loop and the clock arithmetic. A header, not a
// .cpp: every bench/*.cpp is built into a program of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "world/view_geometry.h"

namespace benchsupport {

// The roofline of the 3D view: column by column like the wall posts (bottom to top), one texel fetched
// and one pixel stored per view pixel. `view` is the view's top-left pixel, `pitch` in bytes.
__attribute__((noinline)) inline void Roofline(uint8_t *view, int pitch, const uint8_t *texture)
{
    for (int x = 0; x < viewwidth; x++) {
        const uint8_t *src = texture + ((x & 63) << 6);
        uint8_t *dest = view + static_cast<ptrdiff_t>(viewheight - 1) * pitch + x;
        for (int y = viewheight - 1; y >= 0; y--) {
            *dest = src[y & 63];
            dest -= pitch;
        }
    }
    benchmark::ClobberMemory();
}

// Microseconds from a to b.
inline double Microseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

}  // namespace benchsupport
