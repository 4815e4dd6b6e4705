#include "colour/colour_transform.h"

#include <lcms2.h>

// SSE2 is always there on x86-64; AVX2 is chosen at run time for four-byte pixels.
#if defined(__x86_64__) && defined(__GNUC__)
#define GLIMMORA_COLOUR_SIMD 1
#include <immintrin.h>
#else
#define GLIMMORA_COLOUR_SIMD 0
#endif

#include <algorithm>

#include "base/row_bands.h"

namespace glimmora {
namespace {

// `count` pixels of `bytes` bytes (3 or 4) from p, converted in place. Each pixel's three linear
// values make one vector, multiplied by the matrix's columns at once; light outside 0..1 (colours
// the screen cannot show) is clipped, as lcms2 does.
template <int bytes>
void matrixShaperRun(const ColourTransform& t, std::uint8_t* p, int count) {
    const auto& lr = t.linear[0];
    const auto& lg = t.linear[1];
    const auto& lb = t.linear[2];
    const std::uint8_t* er = t.encode[0].data();
    const std::uint8_t* eg = t.encode[1].data();
    const std::uint8_t* eb = t.encode[2].data();
    constexpr float kTop = float(ColourTransform::kEncodeSteps - 1);
#if GLIMMORA_COLOUR_SIMD
    const float* m = t.matrix.data();
    const __m128 fromR = _mm_setr_ps(m[0], m[3], m[6], 0), fromG = _mm_setr_ps(m[1], m[4], m[7], 0),
                 fromB = _mm_setr_ps(m[2], m[5], m[8], 0);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), top = _mm_set1_ps(kTop), half = _mm_set1_ps(0.5f);
    for (int i = 0; i < count; ++i, p += bytes) {
        __m128 light = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fromR, _mm_set1_ps(lr[p[2]])), _mm_mul_ps(fromG, _mm_set1_ps(lg[p[1]]))),
                                  _mm_mul_ps(fromB, _mm_set1_ps(lb[p[0]])));
        light = _mm_min_ps(_mm_max_ps(light, zero), one);
        const __m128i index = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(light, top), half));
        p[2] = er[_mm_cvtsi128_si32(index)];
        p[1] = eg[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1))];
        p[0] = eb[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 2))];
    }
#else
    const float* m = t.matrix.data();
    auto index = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * kTop + 0.5f); };
    for (int i = 0; i < count; ++i, p += bytes) {
        const float r = lr[p[2]], g = lg[p[1]], b = lb[p[0]];
        p[2] = er[index(m[0] * r + m[1] * g + m[2] * b)];
        p[1] = eg[index(m[3] * r + m[4] * g + m[5] * b)];
        p[0] = eb[index(m[6] * r + m[7] * g + m[8] * b)];
    }
#endif
}

#if GLIMMORA_COLOUR_SIMD
// The encode tables' step for eight lights, clipped to 0..1 as the one-pixel loop does.
__attribute__((target("avx2"))) inline __m256i encodeStep(__m256 light, __m256 zero, __m256 one, __m256 top, __m256 half) {
    light = _mm256_min_ps(_mm256_max_ps(light, zero), one);
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(light, top), half));
}

// Eight four-byte pixels at a time: each channel's bytes gathered into its linear light, the same
// sums in the same order as the one-pixel loop (so the results are the same to the bit), and the
// screen's bytes gathered back. The rest of the row goes to the one-pixel loop.
__attribute__((target("avx2"))) void matrixShaperRunAvx2(const ColourTransform& t, std::uint8_t* p, int count) {
    const float* m = t.matrix.data();
    const __m256 m0 = _mm256_set1_ps(m[0]), m1 = _mm256_set1_ps(m[1]), m2 = _mm256_set1_ps(m[2]);
    const __m256 m3 = _mm256_set1_ps(m[3]), m4 = _mm256_set1_ps(m[4]), m5 = _mm256_set1_ps(m[5]);
    const __m256 m6 = _mm256_set1_ps(m[6]), m7 = _mm256_set1_ps(m[7]), m8 = _mm256_set1_ps(m[8]);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), half = _mm256_set1_ps(0.5f);
    const __m256 top = _mm256_set1_ps(float(ColourTransform::kEncodeSteps - 1));
    const __m256i low = _mm256_set1_epi32(0xFF), fourth = _mm256_set1_epi32(std::int32_t(0xFF000000u));
    // The encode tables are read four bytes at a time at any index: they hold three spare bytes.
    const auto* er = reinterpret_cast<const int*>(t.encode[0].data());
    const auto* eg = reinterpret_cast<const int*>(t.encode[1].data());
    const auto* eb = reinterpret_cast<const int*>(t.encode[2].data());
    int i = 0;
    for (; i + 8 <= count; i += 8, p += 32) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256 b = _mm256_i32gather_ps(t.linear[2].data(), _mm256_and_si256(pixels, low), 4);
        const __m256 g = _mm256_i32gather_ps(t.linear[1].data(), _mm256_and_si256(_mm256_srli_epi32(pixels, 8), low), 4);
        const __m256 r = _mm256_i32gather_ps(t.linear[0].data(), _mm256_and_si256(_mm256_srli_epi32(pixels, 16), low), 4);
        const __m256 outR = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(m0, r), _mm256_mul_ps(m1, g)), _mm256_mul_ps(m2, b));
        const __m256 outG = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(m3, r), _mm256_mul_ps(m4, g)), _mm256_mul_ps(m5, b));
        const __m256 outB = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(m6, r), _mm256_mul_ps(m7, g)), _mm256_mul_ps(m8, b));
        const __m256i newR = _mm256_and_si256(_mm256_i32gather_epi32(er, encodeStep(outR, zero, one, top, half), 1), low);
        const __m256i newG = _mm256_and_si256(_mm256_i32gather_epi32(eg, encodeStep(outG, zero, one, top, half), 1), low);
        const __m256i newB = _mm256_and_si256(_mm256_i32gather_epi32(eb, encodeStep(outB, zero, one, top, half), 1), low);
        const __m256i result = _mm256_or_si256(_mm256_or_si256(newB, _mm256_slli_epi32(newG, 8)),
                                               _mm256_or_si256(_mm256_slli_epi32(newR, 16), _mm256_and_si256(pixels, fourth)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), result);
    }
    matrixShaperRun<4>(t, p, count - i);
}
#endif

template <int bytes>
void greyRun(const ColourTransform& t, std::uint8_t* p, int count) {
    // The decoder widens grey to three equal bytes: the first stands for all.
    for (int i = 0; i < count; ++i, p += bytes) {
        const std::array<std::uint8_t, 3>& out = t.grey[p[0]];
        p[0] = out[0];
        p[1] = out[1];
        p[2] = out[2];
    }
}

template <int bytes>
void run(const ColourTransform& t, std::uint8_t* p, int count) {
    switch (t.kind) {
    case ColourTransform::Kind::MatrixShaper:
#if GLIMMORA_COLOUR_SIMD
        if constexpr (bytes == 4) {
            if (__builtin_cpu_supports("avx2")) {
                matrixShaperRunAvx2(t, p, count);
                break;
            }
        }
#endif
        matrixShaperRun<bytes>(t, p, count);
        break;
    case ColourTransform::Kind::GreyTable:
        greyRun<bytes>(t, p, count);
        break;
    case ColourTransform::Kind::Lcms: {
        void* x = bytes == 3 ? t.bgr.get() : t.bgrx.get();
        // In place: lcms2 reads each pixel before writing it, and leaves the fourth byte alone.
        if (x) cmsDoTransform(static_cast<cmsHTRANSFORM>(x), p, p, cmsUInt32Number(count));
        break;
    }
    }
}

}  // namespace

void transformBgrRows(const ColourTransform& t, std::uint8_t* rows, int width, int height, std::size_t rowLength,
                      int threads) {
    if (!rows || width <= 0 || height <= 0) return;
    inRowBands(height, threads, [&](int from, int to) {
        for (int y = from; y < to; ++y) run<3>(t, rows + std::size_t(y) * rowLength, width);
    });
}

void transformSurfaceArea(const ColourTransform& t, Surface& surface, int left, int top, int right, int bottom,
                          int threads) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, surface.width);
    bottom = std::min(bottom, surface.height);
    if (!surface || left >= right || top >= bottom) return;
    inRowBands(bottom - top, threads, [&](int from, int to) {
        for (int y = top + from; y < top + to; ++y)
            run<4>(t, reinterpret_cast<std::uint8_t*>(surface.row(y) + left), right - left);
    });
}

}  // namespace glimmora
