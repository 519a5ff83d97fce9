#pragma once

#include <algorithm>

#include "platform/render/ThreadPool.h"

namespace render::detail {

// Runs body(first, last) over rows 0..rows-1 in bands of bandRows, on the pool. At least as many items
// as the pool has threads are issued (the extra ones empty): the pool keeps its workers only while a job
// has enough items for all of them, and starting threads per draw would cost more than the drawing.
template <class Body>
void ParallelRows(int rows, int bandRows, const Body& body) {
    if (rows <= 0) return;
    bandRows = std::max(1, bandRows);
    const int bands = (rows + bandRows - 1) / bandRows;
    const int items = std::max(bands, ThreadPool::ThreadCount());
    ThreadPool::ParallelFor(items, [&](int item) {
        if (item >= bands) return;
        const int first = item * bandRows;
        body(first, std::min(rows, first + bandRows));
    });
}

}  // namespace render::detail
