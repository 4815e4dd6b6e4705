#pragma once
// The photo scaled into its destination rectangle by exact area averaging.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/surface.h"
#include "base/view.h"

namespace glimmora {

// Scales the whole of `source` into the rectangle {left, top, right, bottom} of `target`: each
// target pixel becomes the mean of the source area it covers, weighted by the part of each source
// pixel inside it (when enlarging, the one or two source pixels under it). Only the part of the
// rectangle on `target` is computed and written. Nothing is drawn for an empty source or rectangle.
void stretchAreaAverage(const Surface& source, Surface& target, int left, int top, int right, int bottom);

// The loops that do the work: plain C++, SSE2 and AVX2. The stretch above takes the best one the
// processor has; tests and benchmarks can name one (an unavailable one falls back to the best).
enum class StretchKernel { Portable, Sse2, Avx2 };
StretchKernel bestStretchKernel();
bool stretchKernelAvailable(StretchKernel kernel);
void stretchAreaAverage(const Surface& source, Surface& target, int left, int top, int right, int bottom,
                        StretchKernel kernel);

// Source pixels as rows of bytes: image row y starts at firstRow + y * rowStride (a negative stride
// walks rows stored bottom first); pixelBytes 4 (B, G, R, x) or 3 (B, G, R). Rows are read from
// the first pixel's byte for width * pixelBytes bytes, and never beyond. `mirrored` reads each
// row from its last pixel to its first: with the rows walked last first, that is the photo turned
// by a half, stretched exactly as its turned rows would be.
struct StretchSource {
    const std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t rowStride = 0;
    int width = 0;
    int height = 0;
    int pixelBytes = 4;
    bool mirrored = false;
};
StretchSource surfaceSource(const Surface& surface);

// Called before source rows [from, to) are read, with `to` never decreasing, so that the caller can
// work on the rows as the stretch goes and the stretch reads them while they are still in the cache.
// `threads` > 1 splits the target rows into that many bands made at once (the caller's thread
// makes one), with the very same result; not with rowsNeeded, whose rows come in order. Only the
// target pixels inside `clip` are made, each exactly as without it.
using RowsNeeded = std::function<void(int from, int to)>;
inline constexpr Rect kNoClip{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
void stretchAreaAverage(const StretchSource& source, Surface& target, int left, int top, int right, int bottom,
                        StretchKernel kernel, const RowsNeeded& rowsNeeded = {}, int threads = 1,
                        const Rect& clip = kNoClip);

}  // namespace glimmora
