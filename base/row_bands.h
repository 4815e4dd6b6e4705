#pragma once
// Work over rows split into bands made at once, one thread a band, the last on the caller's.
#include <algorithm>
#include <thread>
#include <vector>

namespace glimmora {

// Runs body(from, to) over [0, rows) split into `bands` bands (at most one a row); returns once
// every band is done.
template <typename Body>
void inRowBands(int rows, int bands, Body body) {
    bands = std::clamp(bands, 1, std::max(1, rows));
    if (bands == 1) {
        body(0, rows);
        return;
    }
    std::vector<std::jthread> helpers;
    helpers.reserve(std::size_t(bands - 1));
    for (int i = 0; i + 1 < bands; ++i)
        helpers.emplace_back([&body, rows, bands, i] { body(rows * i / bands, rows * (i + 1) / bands); });
    body(rows * (bands - 1) / bands, rows);
}

}  // namespace glimmora
