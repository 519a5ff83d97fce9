#pragma once

#include <algorithm>

#include "platform/render/ThreadPool.h"

namespace render::detail {

// Runs body(first, last) over rows 0..rows-1 in bands of bandRows, on the pool.
template <class Body>
void ParallelRows(int rows, int bandRows, const Body& body) {
    if (rows <= 0) return;
    bandRows = std::max(1, bandRows);
    const int bands = (rows + bandRows - 1) / bandRows;
    ThreadPool::ParallelFor(bands, [&](int band) {
        const int first = band * bandRows;
        body(first, std::min(rows, first + bandRows));
    });
}

}  // namespace render::detail
