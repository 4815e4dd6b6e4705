#include "display/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

// The vertical sums carry the stretch: every source byte is read once, so they must run at memory
// speed. A target row's vertical weights are rescaled to add up to kRowWeightTotal; every weight
// then fits 16 bits, and a sum (at most 255 x 2^14) fits 32.
constexpr int kRowWeightShift = 14;
constexpr std::uint32_t kRowWeightTotal = 1u << kRowWeightShift;

// Up to four source rows and their weights for one pass; unused slots repeat a row with weight 0.
struct RowGroup {
    const std::uint8_t* row[4];
    std::int16_t weight[4];
};

void sumGroupPortable(std::int32_t* sum, const RowGroup& g, std::size_t n, bool start) {
    for (std::size_t k = 0; k < n; ++k) {
        std::int32_t v = g.row[0][k] * g.weight[0] + g.row[1][k] * g.weight[1] + g.row[2][k] * g.weight[2] +
                         g.row[3][k] * g.weight[3];
        sum[k] = start ? v : sum[k] + v;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// SSE2, which every x86-64 has: bytes widened to 16 bits, two rows interleaved so that one
// multiply-add (pmaddwd) weighs a pixel byte of both at once.
std::size_t sumGroupSse2(std::int32_t* sum, const RowGroup& g, std::size_t n, bool start) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i w01 = _mm_set1_epi32(std::int32_t(std::uint16_t(g.weight[0]) | (std::uint32_t(std::uint16_t(g.weight[1])) << 16)));
    const __m128i w23 = _mm_set1_epi32(std::int32_t(std::uint16_t(g.weight[2]) | (std::uint32_t(std::uint16_t(g.weight[3])) << 16)));
    std::size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.row[0] + k));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.row[1] + k));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.row[2] + k));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.row[3] + k));
        __m128i abLo = _mm_unpacklo_epi8(a, b), abHi = _mm_unpackhi_epi8(a, b);
        __m128i cdLo = _mm_unpacklo_epi8(c, d), cdHi = _mm_unpackhi_epi8(c, d);
        __m128i parts[4] = {
            _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(abLo, zero), w01), _mm_madd_epi16(_mm_unpacklo_epi8(cdLo, zero), w23)),
            _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(abLo, zero), w01), _mm_madd_epi16(_mm_unpackhi_epi8(cdLo, zero), w23)),
            _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(abHi, zero), w01), _mm_madd_epi16(_mm_unpacklo_epi8(cdHi, zero), w23)),
            _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(abHi, zero), w01), _mm_madd_epi16(_mm_unpackhi_epi8(cdHi, zero), w23)),
        };
        for (int p = 0; p < 4; ++p) {
            __m128i* out = reinterpret_cast<__m128i*>(sum + k + 4 * std::size_t(p));
            _mm_storeu_si128(out, start ? parts[p] : _mm_add_epi32(_mm_loadu_si128(out), parts[p]));
        }
    }
    return k;
}

// The same with AVX2 where the processor has it: 32 bytes of each row a step.
__attribute__((target("avx2"))) std::size_t sumGroupAvx2(std::int32_t* sum, const RowGroup& g, std::size_t n, bool start) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i w01 = _mm256_set1_epi32(std::int32_t(std::uint16_t(g.weight[0]) | (std::uint32_t(std::uint16_t(g.weight[1])) << 16)));
    const __m256i w23 = _mm256_set1_epi32(std::int32_t(std::uint16_t(g.weight[2]) | (std::uint32_t(std::uint16_t(g.weight[3])) << 16)));
    std::size_t k = 0;
    for (; k + 32 <= n; k += 32) {
        // Lanes are 128 bits: bytes 0-15 of each row go to the low lanes, 16-31 to the high ones,
        // and the final permutes put the 32 sums back in byte order.
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.row[0] + k));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.row[1] + k));
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.row[2] + k));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.row[3] + k));
        __m256i abLo = _mm256_unpacklo_epi8(a, b), abHi = _mm256_unpackhi_epi8(a, b);
        __m256i cdLo = _mm256_unpacklo_epi8(c, d), cdHi = _mm256_unpackhi_epi8(c, d);
        // p0: bytes 0-3 | 16-19, p1: 4-7 | 20-23, p2: 8-11 | 24-27, p3: 12-15 | 28-31.
        __m256i p0 = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(abLo, zero), w01), _mm256_madd_epi16(_mm256_unpacklo_epi8(cdLo, zero), w23));
        __m256i p1 = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(abLo, zero), w01), _mm256_madd_epi16(_mm256_unpackhi_epi8(cdLo, zero), w23));
        __m256i p2 = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(abHi, zero), w01), _mm256_madd_epi16(_mm256_unpacklo_epi8(cdHi, zero), w23));
        __m256i p3 = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(abHi, zero), w01), _mm256_madd_epi16(_mm256_unpackhi_epi8(cdHi, zero), w23));
        __m256i parts[4] = {
            _mm256_permute2x128_si256(p0, p1, 0x20),  // bytes 0-7
            _mm256_permute2x128_si256(p2, p3, 0x20),  // 8-15
            _mm256_permute2x128_si256(p0, p1, 0x31),  // 16-23
            _mm256_permute2x128_si256(p2, p3, 0x31),  // 24-31
        };
        for (int p = 0; p < 4; ++p) {
            __m256i* out = reinterpret_cast<__m256i*>(sum + k + 8 * std::size_t(p));
            _mm256_storeu_si256(out, start ? parts[p] : _mm256_add_epi32(_mm256_loadu_si256(out), parts[p]));
        }
    }
    return k;
}
#endif

// Adds (or, for the first group of a target row, stores) the weighted bytes of up to four rows.
void sumGroup(std::int32_t* sum, const RowGroup& g, std::size_t n, bool start, StretchKernel kernel) {
    std::size_t done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (kernel == StretchKernel::Avx2) done = sumGroupAvx2(sum, g, n, start);
    else if (kernel == StretchKernel::Sse2) done = sumGroupSse2(sum, g, n, start);
#else
    (void)kernel;
#endif
    RowGroup rest = g;
    for (auto& row : rest.row) row += done;
    sumGroupPortable(sum + done, rest, n - done, start);
}

// A target row's overlaps rescaled to add up to kRowWeightTotal exactly (cumulative rounding).
void rowWeights(const std::uint32_t* overlap, int count, std::uint32_t total, std::int16_t* out) {
    std::uint64_t running = 0, placed = 0;
    for (int t = 0; t < count; ++t) {
        running += overlap[t];
        std::uint64_t upTo = (running * kRowWeightTotal + total / 2) / total;
        out[t] = std::int16_t(upTo - placed);
        placed = upTo;
    }
}

// One pixel's four channels, held as a vector of the compiler's own so that they are worked on at once.
typedef float PixelF __attribute__((vector_size(16)));
typedef std::int32_t PixelI __attribute__((vector_size(16)));

void horizontalPass(const std::int32_t* sums, int sumFirst, const Taps& taps, const std::vector<float>& scale,
                    std::uint32_t* out, int count) {
    for (int j = 0; j < count; ++j) {
        PixelF total = {0, 0, 0, 0};
        const std::int32_t* column = sums + std::size_t(taps.first[j] - sumFirst) * 4;
        for (int t = taps.begin[j]; t < taps.begin[j + 1]; ++t, column += 4) {
            PixelI v;
            std::memcpy(&v, column, sizeof v);
            total += __builtin_convertvector(v, PixelF) * scale[std::size_t(t)];
        }
#if defined(__x86_64__) && defined(__GNUC__)
        // Rounded, and saturated to bytes by the packs; the fourth byte becomes opaque.
        __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(reinterpret_cast<__m128>(total), _mm_set1_ps(0.5f)));
        __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), rounded);
        out[j] = 0xFF000000u | std::uint32_t(_mm_cvtsi128_si32(bytes));
#else
        PixelI rounded = __builtin_convertvector(total + 0.5f, PixelI);
        std::uint32_t b = std::uint32_t(std::clamp(rounded[0], 0, 255));
        std::uint32_t g = std::uint32_t(std::clamp(rounded[1], 0, 255));
        std::uint32_t r = std::uint32_t(std::clamp(rounded[2], 0, 255));
        out[j] = 0xFF000000u | (r << 16) | (g << 8) | b;
#endif
    }
}

}  // namespace

#if defined(__x86_64__) && defined(__GNUC__)
// The horizontal weights laid out for AVX2: each target pixel's overlaps in pairs, each pair as
// eight floats (the first overlap's weight four times, then the second's), an odd count padded
// with a zero weight on the pixel after its last.
struct PairedTaps {
    std::vector<int> beginPair;  // one more entry at the end
    std::vector<float> weight;
};

PairedTaps pairTaps(const Taps& taps, const std::vector<float>& scale) {
    PairedTaps paired;
    const std::size_t count = taps.first.size();
    for (std::size_t j = 0; j < count; ++j) {
        paired.beginPair.push_back(int(paired.weight.size() / 8));
        for (int t = taps.begin[j]; t < taps.begin[j + 1]; t += 2) {
            float w0 = scale[std::size_t(t)], w1 = t + 1 < taps.begin[j + 1] ? scale[std::size_t(t) + 1] : 0.0f;
            for (int c = 0; c < 4; ++c) paired.weight.push_back(w0);
            for (int c = 0; c < 4; ++c) paired.weight.push_back(w1);
        }
    }
    paired.beginPair.push_back(int(paired.weight.size() / 8));
    return paired;
}

__attribute__((target("avx2"))) void horizontalPassAvx2(const std::int32_t* sums, int sumFirst, const Taps& taps,
                                                          const PairedTaps& paired, std::uint32_t* out, int count) {
    const float* weight = paired.weight.data();
    for (int j = 0; j < count; ++j) {
        __m256 total = _mm256_setzero_ps();
        const std::int32_t* column = sums + std::size_t(taps.first[std::size_t(j)] - sumFirst) * 4;
        for (int p = paired.beginPair[std::size_t(j)]; p < paired.beginPair[std::size_t(j) + 1]; ++p, column += 8) {
            __m256 v = _mm256_cvtepi32_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(column)));
            total = _mm256_add_ps(total, _mm256_mul_ps(v, _mm256_loadu_ps(weight + std::size_t(p) * 8)));
        }
        __m128 sum = _mm_add_ps(_mm256_castps256_ps128(total), _mm256_extractf128_ps(total, 1));
        __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(sum, _mm_set1_ps(0.5f)));
        __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), rounded);
        out[j] = 0xFF000000u | std::uint32_t(_mm_cvtsi128_si32(bytes));
    }
}
#endif

StretchKernel bestStretchKernel() {
#if defined(__x86_64__) && defined(__GNUC__)
    return __builtin_cpu_supports("avx2") ? StretchKernel::Avx2 : StretchKernel::Sse2;
#else
    return StretchKernel::Portable;
#endif
}

bool stretchKernelAvailable(StretchKernel kernel) {
    switch (kernel) {
    case StretchKernel::Portable: return true;
    case StretchKernel::Sse2: return bestStretchKernel() != StretchKernel::Portable;
    case StretchKernel::Avx2: return bestStretchKernel() == StretchKernel::Avx2;
    }
    return false;
}

namespace {

void stretchWith(const Surface& source, Surface& target, int left, int top, int right, int bottom, StretchKernel kernel,
                 const RowsNeeded& rowsNeeded);

}  // namespace

void stretchAreaAverage(const Surface& source, Surface& target, int left, int top, int right, int bottom) {
    stretchWith(source, target, left, top, right, bottom, bestStretchKernel(), {});
}

void stretchAreaAverage(const Surface& source, Surface& target, int left, int top, int right, int bottom,
                        StretchKernel kernel) {
    stretchWith(source, target, left, top, right, bottom, stretchKernelAvailable(kernel) ? kernel : bestStretchKernel(), {});
}

void stretchAreaAverage(const Surface& source, Surface& target, int left, int top, int right, int bottom,
                        const RowsNeeded& rowsNeeded) {
    stretchWith(source, target, left, top, right, bottom, bestStretchKernel(), rowsNeeded);
}

namespace {

void stretchWith(const Surface& source, Surface& target, int left, int top, int right, int bottom, StretchKernel kernel,
                 const RowsNeeded& rowsNeeded) {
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
    // One pixel of slack: a padded pair of the last target pixel reads (with weight 0) one beyond.
    std::vector<std::int32_t> sums(sumBytes + 4);

    // Both passes' weights folded into the horizontal one: a target pixel's overlaps add up to
    // source.width across, and its rows' weights to kRowWeightTotal down.
    const float norm = float(1.0 / (double(source.width) * double(kRowWeightTotal)));
    std::vector<float> scale(across.weight.size());
    for (std::size_t t = 0; t < scale.size(); ++t) scale[t] = float(across.weight[t]) * norm;

#if defined(__x86_64__) && defined(__GNUC__)
    const PairedTaps paired = kernel == StretchKernel::Avx2 ? pairTaps(across, scale) : PairedTaps{};
#endif
    auto sourceBytes = [&](int row) { return reinterpret_cast<const std::uint8_t*>(source.row(row) + sumFirst); };
    std::vector<std::int16_t> weights;
    for (int j = 0; j < y1 - y0; ++j) {
        const int first = down.first[std::size_t(j)];
        const int begin = down.begin[std::size_t(j)], count = down.begin[std::size_t(j) + 1] - begin;
        weights.resize(std::size_t(count));
        rowWeights(&down.weight[std::size_t(begin)], count, std::uint32_t(source.height), weights.data());
        if (rowsNeeded) rowsNeeded(first, first + count);
        for (int t = 0; t < count; t += 4) {
            RowGroup group;
            for (int i = 0; i < 4; ++i) {
                bool used = t + i < count;
                group.row[i] = sourceBytes(used ? first + t + i : first + t);
                group.weight[i] = used ? weights[std::size_t(t + i)] : 0;
            }
            sumGroup(sums.data(), group, sumBytes, t == 0, kernel);
        }
        std::uint32_t* out = target.row(top + y0 + j) + (left + x0);
#if defined(__x86_64__) && defined(__GNUC__)
        if (kernel == StretchKernel::Avx2) {
            horizontalPassAvx2(sums.data(), sumFirst, across, paired, out, x1 - x0);
            continue;
        }
#endif
        horizontalPass(sums.data(), sumFirst, across, scale, out, x1 - x0);
    }
}

}  // namespace
}  // namespace glimmora
