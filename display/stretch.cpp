#include "display/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/row_bands.h"
#include "display/simd.h"

#if GLIMMORA_X86_SIMD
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

// The fewest target rows worth a thread of their own.
constexpr int kRowsPerBand = 64;

// Up to six source rows and their weights for one pass; unused slots repeat a row with weight 0.
constexpr int kGroupRows = 6;
struct RowGroup {
    const std::uint8_t* row[kGroupRows];
    std::int16_t weight[kGroupRows];
};

void sumGroupPortable(std::int32_t* sum, const RowGroup& g, std::size_t n, bool start) {
    for (std::size_t k = 0; k < n; ++k) {
        std::int32_t v = 0;
        for (int r = 0; r < kGroupRows; ++r) v += g.row[r][k] * g.weight[r];
        sum[k] = start ? v : sum[k] + v;
    }
}

#if GLIMMORA_X86_SIMD
inline std::int32_t weightPair(std::int16_t low, std::int16_t high) {
    return std::int32_t(std::uint16_t(low) | (std::uint32_t(std::uint16_t(high)) << 16));
}

// SSE2, which every x86-64 has: bytes widened to 16 bits, two rows interleaved so that one
// multiply-add (pmaddwd) weighs a pixel byte of both at once. `Pairs` pairs of rows a pass.
template <bool Start, int Pairs>
std::size_t sumRowsSse2(std::int32_t* sum, const RowGroup& g, std::size_t n) {
    const __m128i zero = _mm_setzero_si128();
    __m128i w[Pairs];
    for (int p = 0; p < Pairs; ++p) w[p] = _mm_set1_epi32(weightPair(g.weight[2 * p], g.weight[2 * p + 1]));
    std::size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        __m128i parts[4] = {zero, zero, zero, zero};
        for (int p = 0; p < Pairs; ++p) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.row[2 * p] + k));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.row[2 * p + 1] + k));
            __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
            parts[0] = _mm_add_epi32(parts[0], _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w[p]));
            parts[1] = _mm_add_epi32(parts[1], _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w[p]));
            parts[2] = _mm_add_epi32(parts[2], _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w[p]));
            parts[3] = _mm_add_epi32(parts[3], _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w[p]));
        }
        for (int q = 0; q < 4; ++q) {
            __m128i* out = reinterpret_cast<__m128i*>(sum + k + 4 * std::size_t(q));
            _mm_storeu_si128(out, Start ? parts[q] : _mm_add_epi32(_mm_loadu_si128(out), parts[q]));
        }
    }
    return k;
}

// The same with AVX2 where the processor has it: 32 bytes of each row a step.
template <bool Start, int Pairs>
__attribute__((target("avx2"))) std::size_t sumRowsAvx2(std::int32_t* sum, const RowGroup& g, std::size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i w[Pairs];
    for (int p = 0; p < Pairs; ++p) w[p] = _mm256_set1_epi32(weightPair(g.weight[2 * p], g.weight[2 * p + 1]));
    std::size_t k = 0;
    for (; k + 32 <= n; k += 32) {
        // Lanes are 128 bits: bytes 0-15 of each row go to the low lanes, 16-31 to the high ones.
        // parts: bytes 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27, 12-15 | 28-31; the final permutes
        // put the 32 sums back in byte order.
        __m256i parts[4] = {zero, zero, zero, zero};
        for (int p = 0; p < Pairs; ++p) {
            __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.row[2 * p] + k));
            __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.row[2 * p + 1] + k));
            __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
            parts[0] = _mm256_add_epi32(parts[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w[p]));
            parts[1] = _mm256_add_epi32(parts[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w[p]));
            parts[2] = _mm256_add_epi32(parts[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w[p]));
            parts[3] = _mm256_add_epi32(parts[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w[p]));
        }
        __m256i ordered[4] = {
            _mm256_permute2x128_si256(parts[0], parts[1], 0x20),  // bytes 0-7
            _mm256_permute2x128_si256(parts[2], parts[3], 0x20),  // 8-15
            _mm256_permute2x128_si256(parts[0], parts[1], 0x31),  // 16-23
            _mm256_permute2x128_si256(parts[2], parts[3], 0x31),  // 24-31
        };
        for (int q = 0; q < 4; ++q) {
            __m256i* out = reinterpret_cast<__m256i*>(sum + k + 8 * std::size_t(q));
            _mm256_storeu_si256(out, Start ? ordered[q] : _mm256_add_epi32(_mm256_loadu_si256(out), ordered[q]));
        }
    }
    return k;
}

template <bool Start>
std::size_t sumRowsVector(std::int32_t* sum, const RowGroup& g, std::size_t n, int pairs, bool avx2) {
    switch (pairs) {
    case 1: return avx2 ? sumRowsAvx2<Start, 1>(sum, g, n) : sumRowsSse2<Start, 1>(sum, g, n);
    case 2: return avx2 ? sumRowsAvx2<Start, 2>(sum, g, n) : sumRowsSse2<Start, 2>(sum, g, n);
    default: return avx2 ? sumRowsAvx2<Start, 3>(sum, g, n) : sumRowsSse2<Start, 3>(sum, g, n);
    }
}
#endif

// Adds (or, for the first group of a target row, stores) the weighted bytes of the group's rows,
// skipping trailing pairs whose weights are 0.
void sumGroup(std::int32_t* sum, const RowGroup& g, std::size_t n, bool start, StretchKernel kernel) {
    std::size_t done = 0;
#if GLIMMORA_X86_SIMD
    if (kernel != StretchKernel::Portable) {
        int pairs = kGroupRows / 2;
        while (pairs > 1 && g.weight[2 * pairs - 2] == 0 && g.weight[2 * pairs - 1] == 0) --pairs;
        const bool avx2 = kernel == StretchKernel::Avx2;
        done = start ? sumRowsVector<true>(sum, g, n, pairs, avx2) : sumRowsVector<false>(sum, g, n, pairs, avx2);
    }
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

// With three bytes a pixel, the fourth value read is the next pixel's blue: it only ever reaches
// the fourth byte, which is made opaque.
// Source column i's sums lie at first + (i - sumFirst) * step: step is the pixel's size, or its
// negative when the columns were summed from the other end of the rows (a mirrored read).
void horizontalPass(const std::int32_t* first, int sumFirst, std::ptrdiff_t step, const Taps& taps,
                    const std::vector<float>& scale, std::uint32_t* out, int count) {
    for (int j = 0; j < count; ++j) {
        PixelF total = {0, 0, 0, 0};
        const std::int32_t* column = first + std::ptrdiff_t(taps.first[j] - sumFirst) * step;
        for (int t = taps.begin[j]; t < taps.begin[j + 1]; ++t, column += step) {
            PixelI v;
            std::memcpy(&v, column, sizeof v);
            total += __builtin_convertvector(v, PixelF) * scale[std::size_t(t)];
        }
#if GLIMMORA_X86_SIMD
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

#if GLIMMORA_X86_SIMD
// The horizontal weights laid out for AVX2: every target pixel gets the same number of pairs of
// overlaps (the most any has), each pair as eight floats (the first overlap's weight four times,
// then the second's); the pairs a pixel does not need weigh the pixels after its own by 0. With
// no branch in the loop, two target pixels are worked on at once.
struct PairedTaps {
    int pairsPerPixel = 0;
    std::vector<float> weight;
};

PairedTaps pairTaps(const Taps& taps, const std::vector<float>& scale) {
    PairedTaps paired;
    const std::size_t count = taps.first.size();
    int most = 0;
    for (std::size_t j = 0; j < count; ++j) most = std::max(most, taps.begin[j + 1] - taps.begin[j]);
    paired.pairsPerPixel = (most + 1) / 2;
    paired.weight.assign(count * std::size_t(paired.pairsPerPixel) * 8, 0.0f);
    for (std::size_t j = 0; j < count; ++j) {
        float* w = paired.weight.data() + j * std::size_t(paired.pairsPerPixel) * 8;
        for (int t = taps.begin[j]; t < taps.begin[j + 1]; ++t) {
            int i = t - taps.begin[j];
            std::fill_n(w + (i / 2) * 8 + (i % 2) * 4, 4, scale[std::size_t(t)]);
        }
    }
    return paired;
}

__attribute__((target("avx2"))) inline std::uint32_t packPixel(__m256 total) {
    __m128 sum = _mm_add_ps(_mm256_castps256_ps128(total), _mm256_extractf128_ps(total, 1));
    __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(sum, _mm_set1_ps(0.5f)));
    __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), rounded);
    return 0xFF000000u | std::uint32_t(_mm_cvtsi128_si32(bytes));
}

// Pair p of a target pixel: two source pixels' sums times their weights. Mirrored, the pixels
// after a pixel's own lie before it in memory.
template <int PixelBytes, bool Mirrored>
__attribute__((target("avx2"))) inline __m256 weighPair(const std::int32_t* from, const float* w, int p) {
    __m256i v;
    if constexpr (PixelBytes == 4 && !Mirrored) {
        v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8 * p));
    } else if constexpr (PixelBytes == 4) {
        const __m256i pair = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from - 8 * p - 4));
        v = _mm256_permute2x128_si256(pair, pair, 0x01);
    } else {
        constexpr int step = Mirrored ? -PixelBytes : PixelBytes;
        const std::int32_t* first = from + 2 * step * p;
        v = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + step)), 1);
    }
    return _mm256_mul_ps(_mm256_cvtepi32_ps(v), _mm256_loadu_ps(w + 8 * p));
}

template <int PixelBytes, bool Mirrored>
__attribute__((target("avx2"))) void horizontalPassAvx2(const std::int32_t* first, int sumFirst, const Taps& taps,
                                                          const PairedTaps& paired, std::uint32_t* out, int count) {
    const int pairs = paired.pairsPerPixel;
    const std::size_t stride = std::size_t(pairs) * 8;
    constexpr std::ptrdiff_t step = Mirrored ? -PixelBytes : PixelBytes;
    auto column = [&](int j) { return first + std::ptrdiff_t(taps.first[std::size_t(j)] - sumFirst) * step; };
    int j = 0;
    for (; j + 2 <= count; j += 2) {
        const std::int32_t *c0 = column(j), *c1 = column(j + 1);
        const float *w0 = paired.weight.data() + std::size_t(j) * stride, *w1 = w0 + stride;
        __m256 t0 = weighPair<PixelBytes, Mirrored>(c0, w0, 0), t1 = weighPair<PixelBytes, Mirrored>(c1, w1, 0);
        for (int p = 1; p < pairs; ++p) {
            t0 = _mm256_add_ps(t0, weighPair<PixelBytes, Mirrored>(c0, w0, p));
            t1 = _mm256_add_ps(t1, weighPair<PixelBytes, Mirrored>(c1, w1, p));
        }
        out[j] = packPixel(t0);
        out[j + 1] = packPixel(t1);
    }
    if (j < count) {
        const std::int32_t* c0 = column(j);
        const float* w0 = paired.weight.data() + std::size_t(j) * stride;
        __m256 t0 = weighPair<PixelBytes, Mirrored>(c0, w0, 0);
        for (int p = 1; p < pairs; ++p) t0 = _mm256_add_ps(t0, weighPair<PixelBytes, Mirrored>(c0, w0, p));
        out[j] = packPixel(t0);
    }
}
#endif

StretchKernel bestStretchKernel() {
#if GLIMMORA_X86_SIMD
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

void stretchWith(const StretchSource& source, Surface& target, int left, int top, int right, int bottom,
                 StretchKernel kernel, const RowsNeeded& rowsNeeded, int threads, const Rect& clip);

}  // namespace

StretchSource surfaceSource(const Surface& surface) {
    if (!surface) return {};
    return {surface.buffer.data(), std::ptrdiff_t(surface.strideBytes()), surface.width, surface.height, 4};
}

void stretchAreaAverage(const Surface& source, Surface& target, int left, int top, int right, int bottom) {
    stretchWith(surfaceSource(source), target, left, top, right, bottom, bestStretchKernel(), {}, 1, kNoClip);
}

void stretchAreaAverage(const Surface& source, Surface& target, int left, int top, int right, int bottom,
                        StretchKernel kernel) {
    stretchWith(surfaceSource(source), target, left, top, right, bottom,
                stretchKernelAvailable(kernel) ? kernel : bestStretchKernel(), {}, 1, kNoClip);
}

void stretchAreaAverage(const StretchSource& source, Surface& target, int left, int top, int right, int bottom,
                        StretchKernel kernel, const RowsNeeded& rowsNeeded, int threads, const Rect& clip) {
    stretchWith(source, target, left, top, right, bottom, stretchKernelAvailable(kernel) ? kernel : bestStretchKernel(),
                rowsNeeded, threads, clip);
}

namespace {

void stretchWith(const StretchSource& source, Surface& target, int left, int top, int right, int bottom,
                 StretchKernel kernel, const RowsNeeded& rowsNeeded, int threads, const Rect& clip) {
    if (!source.firstRow || source.width <= 0 || source.height <= 0 || !target) return;
    if (source.pixelBytes != 3 && source.pixelBytes != 4) return;
    const int pixelBytes = source.pixelBytes;
    const std::int64_t destWidth = std::int64_t(right) - left, destHeight = std::int64_t(bottom) - top;
    if (destWidth <= 0 || destHeight <= 0 || destWidth > INT32_MAX || destHeight > INT32_MAX) return;

    // The visible part within the clip, in positions inside the destination rectangle.
    const std::int64_t clipLeft = std::max<std::int64_t>(0, clip.left), clipTop = std::max<std::int64_t>(0, clip.top);
    const std::int64_t clipRight = std::min<std::int64_t>(target.width, clip.right);
    const std::int64_t clipBottom = std::min<std::int64_t>(target.height, clip.bottom);
    const int x0 = int(std::clamp<std::int64_t>(clipLeft - left, 0, destWidth));
    const int x1 = int(std::clamp<std::int64_t>(clipRight - left, 0, destWidth));
    const int y0 = int(std::clamp<std::int64_t>(clipTop - top, 0, destHeight));
    const int y1 = int(std::clamp<std::int64_t>(clipBottom - top, 0, destHeight));
    if (x0 >= x1 || y0 >= y1) return;

    const Taps across = makeTaps(source.width, int(destWidth), x0, x1);
    const Taps down = makeTaps(source.height, int(destHeight), y0, y1);

    // Only the source columns under visible target columns are summed.
    const int sumFirst = across.first.front();
    const int sumEnd = across.first.back() + (across.begin.back() - across.begin[across.begin.size() - 2]);
    const std::size_t sumBytes = std::size_t(sumEnd - sumFirst) * std::size_t(pixelBytes);
    // Slack after the sums: the padded pairs of the last target pixels read (with weight 0) up to
    // twice the most overlaps any target pixel has beyond their own.
    int mostTaps = 0;
    for (std::size_t j = 0; j + 1 < across.begin.size(); ++j) mostTaps = std::max(mostTaps, across.begin[j + 1] - across.begin[j]);
    const std::size_t sumsSize = sumBytes + std::size_t(2 * mostTaps + 2) * 4;

    // Both passes' weights folded into the horizontal one: a target pixel's overlaps add up to
    // source.width across, and its rows' weights to kRowWeightTotal down.
    const float norm = float(1.0 / (double(source.width) * double(kRowWeightTotal)));
    std::vector<float> scale(across.weight.size());
    for (std::size_t t = 0; t < scale.size(); ++t) scale[t] = float(across.weight[t]) * norm;

#if GLIMMORA_X86_SIMD
    const PairedTaps paired = kernel == StretchKernel::Avx2 ? pairTaps(across, scale) : PairedTaps{};
#endif
    // Mirrored, the columns summed lie at the other end of each row, and the horizontal pass walks
    // their sums from the last: it then works on the very values, in the very order, it would for
    // the mirrored rows. Its padded pairs read past the columns' far end, here before the first
    // sum, so the slack is kept before them as well.
    const bool mirrored = source.mirrored;
    const int columnFirst = mirrored ? source.width - sumEnd : sumFirst;
    const std::size_t before = mirrored ? std::size_t(2 * mostTaps + 2) * 4 : 0;
    const std::ptrdiff_t step = mirrored ? -pixelBytes : pixelBytes;
    auto sourceBytes = [&](int row) {
        return source.firstRow + std::ptrdiff_t(row) * source.rowStride + std::ptrdiff_t(columnFirst) * pixelBytes;
    };
    // Target rows [from, to) of the visible part; each is made from its own source rows alone, so
    // bands of rows may be made at once, each with its own sums.
    auto band = [&](int from, int to) {
        std::vector<std::int32_t> sums(sumsSize + before);
        std::int32_t* summed = sums.data() + before;
        const std::int32_t* firstColumn = mirrored ? summed + std::ptrdiff_t(sumEnd - 1 - sumFirst) * pixelBytes : summed;
        std::vector<std::int16_t> weights;
        for (int j = from; j < to; ++j) {
            const int first = down.first[std::size_t(j)];
            const int begin = down.begin[std::size_t(j)], count = down.begin[std::size_t(j) + 1] - begin;
            weights.resize(std::size_t(count));
            rowWeights(&down.weight[std::size_t(begin)], count, std::uint32_t(source.height), weights.data());
            if (rowsNeeded) rowsNeeded(first, first + count);
            for (int t = 0; t < count; t += kGroupRows) {
                RowGroup group;
                for (int i = 0; i < kGroupRows; ++i) {
                    bool used = t + i < count;
                    group.row[i] = sourceBytes(used ? first + t + i : first + t);
                    group.weight[i] = used ? weights[std::size_t(t + i)] : 0;
                }
                sumGroup(summed, group, sumBytes, t == 0, kernel);
            }
            std::uint32_t* out = target.row(top + y0 + j) + (left + x0);
#if GLIMMORA_X86_SIMD
            if (kernel == StretchKernel::Avx2) {
                if (pixelBytes == 4 && mirrored) horizontalPassAvx2<4, true>(firstColumn, sumFirst, across, paired, out, x1 - x0);
                else if (pixelBytes == 4) horizontalPassAvx2<4, false>(firstColumn, sumFirst, across, paired, out, x1 - x0);
                else if (mirrored) horizontalPassAvx2<3, true>(firstColumn, sumFirst, across, paired, out, x1 - x0);
                else horizontalPassAvx2<3, false>(firstColumn, sumFirst, across, paired, out, x1 - x0);
                continue;
            }
#endif
            horizontalPass(firstColumn, sumFirst, step, across, scale, out, x1 - x0);
        }
    };
    // rowsNeeded is promised rising rows: then one band does all.
    const int rows = y1 - y0;
    inRowBands(rows, rowsNeeded ? 1 : std::clamp(threads, 1, std::max(1, rows / kRowsPerBand)), band);
}

}  // namespace
}  // namespace glimmora
