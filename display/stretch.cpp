#include "display/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace glimmora {
namespace {

// The source pixels under each target pixel of one axis, with their overlaps. Lengths are counted
// in units where a source pixel is `targetSize` long and a target pixel `sourceSize` long, so every
// overlap is a whole number and a target pixel's overlaps add up to `sourceSize`.
struct Taps {
    std::vector<int> first;            // a target pixel's first source pixel
    std::vector<int> begin;            // index of its first overlap in `weight` (one more entry at the end)
    std::vector<std::uint32_t> weight;
};

Taps makeTaps(int sourceSize, int targetSize, int from, int to) {
    Taps taps;
    const std::int64_t s = sourceSize, d = targetSize;
    for (std::int64_t j = from; j < to; ++j) {
        std::int64_t lo = j * s, hi = (j + 1) * s;
        std::int64_t i = lo / d;
        taps.first.push_back(int(i));
        taps.begin.push_back(int(taps.weight.size()));
        for (; i * d < hi; ++i) {
            std::int64_t overlap = std::min(hi, (i + 1) * d) - std::max(lo, i * d);
            taps.weight.push_back(std::uint32_t(overlap));
        }
    }
    taps.begin.push_back(int(taps.weight.size()));
    return taps;
}

// The vertical sums: sum[k] = w0 * a[k] (+ w1 * b[k]) over a row's bytes. These loops carry the
// stretch; they are written for the compiler's vectoriser, with an AVX2 version chosen at run time
// where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GLIMMORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GLIMMORA_VECTOR_CLONES
#endif

GLIMMORA_VECTOR_CLONES
void sumStart(std::uint32_t* __restrict sum, const std::uint8_t* __restrict a, std::uint32_t wa, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) sum[k] = wa * a[k];
}

GLIMMORA_VECTOR_CLONES
void sumAddTwo(std::uint32_t* __restrict sum, const std::uint8_t* __restrict a, std::uint32_t wa,
               const std::uint8_t* __restrict b, std::uint32_t wb, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) sum[k] += wa * a[k] + wb * b[k];
}

GLIMMORA_VECTOR_CLONES
void sumAdd(std::uint32_t* __restrict sum, const std::uint8_t* __restrict a, std::uint32_t wa, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) sum[k] += wa * a[k];
}

// One pixel's four channels, held as a vector of the compiler's own so that they are worked on at once.
typedef std::uint32_t Pixel32 __attribute__((vector_size(16)));
typedef float PixelF __attribute__((vector_size(16)));
typedef std::int32_t PixelI __attribute__((vector_size(16)));

void horizontalPass(const std::uint32_t* sums, int sumFirst, const Taps& taps, const std::vector<float>& scale,
                    std::uint32_t* out, int count) {
    for (int j = 0; j < count; ++j) {
        PixelF total = {0, 0, 0, 0};
        const std::uint32_t* column = sums + std::size_t(taps.first[j] - sumFirst) * 4;
        for (int t = taps.begin[j]; t < taps.begin[j + 1]; ++t, column += 4) {
            Pixel32 v;
            std::memcpy(&v, column, sizeof v);
            total += __builtin_convertvector(v, PixelF) * scale[std::size_t(t)];
        }
        PixelI rounded = __builtin_convertvector(total + 0.5f, PixelI);
        std::uint32_t b = std::uint32_t(std::clamp(rounded[0], 0, 255));
        std::uint32_t g = std::uint32_t(std::clamp(rounded[1], 0, 255));
        std::uint32_t r = std::uint32_t(std::clamp(rounded[2], 0, 255));
        out[j] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

void stretchAreaAverage(const Surface& source, Surface& target, int left, int top, int right, int bottom) {
    if (!source || !target) return;
    const std::int64_t destWidth = std::int64_t(right) - left, destHeight = std::int64_t(bottom) - top;
    if (destWidth <= 0 || destHeight <= 0 || destWidth > INT32_MAX || destHeight > INT32_MAX) return;

    // The visible part, in positions inside the destination rectangle.
    const int x0 = int(std::max<std::int64_t>(0, -std::int64_t(left)));
    const int x1 = int(std::min<std::int64_t>(destWidth, std::int64_t(target.width) - left));
    const int y0 = int(std::max<std::int64_t>(0, -std::int64_t(top)));
    const int y1 = int(std::min<std::int64_t>(destHeight, std::int64_t(target.height) - top));
    if (x0 >= x1 || y0 >= y1) return;

    const Taps across = makeTaps(source.width, int(destWidth), x0, x1);
    const Taps down = makeTaps(source.height, int(destHeight), y0, y1);

    // Only the source columns under visible target columns are summed.
    const int sumFirst = across.first.front();
    const int sumEnd = across.first.back() + (across.begin.back() - across.begin[across.begin.size() - 2]);
    const std::size_t sumBytes = std::size_t(sumEnd - sumFirst) * 4;
    std::vector<std::uint32_t> sums(sumBytes);

    // Weights of both passes folded into the horizontal one: a target pixel's overlaps add up to
    // source.width across and source.height down.
    const float norm = float(1.0 / (double(source.width) * double(source.height)));
    std::vector<float> scale(across.weight.size());
    for (std::size_t t = 0; t < scale.size(); ++t) scale[t] = float(across.weight[t]) * norm;

    auto sourceBytes = [&](int row) { return reinterpret_cast<const std::uint8_t*>(source.row(row) + sumFirst); };
    for (int j = 0; j < y1 - y0; ++j) {
        int row = down.first[std::size_t(j)];
        int t = down.begin[std::size_t(j)], end = down.begin[std::size_t(j) + 1];
        sumStart(sums.data(), sourceBytes(row), down.weight[std::size_t(t)], sumBytes);
        for (++t, ++row; t + 1 < end; t += 2, row += 2) {
            sumAddTwo(sums.data(), sourceBytes(row), down.weight[std::size_t(t)], sourceBytes(row + 1),
                      down.weight[std::size_t(t) + 1], sumBytes);
        }
        if (t < end) sumAdd(sums.data(), sourceBytes(row), down.weight[std::size_t(t)], sumBytes);
        horizontalPass(sums.data(), sumFirst, across, scale, target.row(top + y0 + j) + (left + x0), x1 - x0);
    }
}

}  // namespace glimmora
