#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include "display/enlarge.h"
#include "display/stretch.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

constexpr std::uint32_t kUntouched = 0xFF123456u;

Surface filled(int w, int h, std::uint32_t colour) {
    Surface s = makeSurface(w, h);
    for (int y = 0; y < h; ++y) std::fill(s.row(y), s.row(y) + w, colour);
    return s;
}

std::uint32_t grey(unsigned v) { return 0xFF000000u | (v << 16) | (v << 8) | v; }
unsigned channel(std::uint32_t pixel, int c) { return (pixel >> (8 * c)) & 0xFF; }

// The exact area average in double precision, pixel by pixel: what the fast stretch must equal.
double referenceChannel(const Surface& src, int dw, int dh, int jx, int jy, int c) {
    double sum = 0;
    double x0 = double(jx) * src.width / dw, x1 = double(jx + 1) * src.width / dw;
    double y0 = double(jy) * src.height / dh, y1 = double(jy + 1) * src.height / dh;
    for (int sy = int(y0); sy < src.height && sy < y1; ++sy) {
        double wy = std::min<double>(y1, sy + 1) - std::max<double>(y0, sy);
        for (int sx = int(x0); sx < src.width && sx < x1; ++sx) {
            double wx = std::min<double>(x1, sx + 1) - std::max<double>(x0, sx);
            sum += wx * wy * channel(src.row(sy)[sx], c);
        }
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

Surface randomSurface(int w, int h, unsigned seed) {
    Surface s = makeSurface(w, h);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.row(y)[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    return s;
}

TEST(Stretch, AFineCheckerboardHalvedIsItsMeanGrey) {
    Surface board = makeSurface(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) board.row(y)[x] = (x + y) % 2 ? grey(255) : grey(0);
    Surface out = filled(32, 24, kUntouched);
    stretchAreaAverage(board, out, 0, 0, 32, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(out.row(y)[x], grey(128)) << x << "," << y;  // 127.5 rounded
}

TEST(Stretch, EqualsTheExactAreaAverageAtAnyRatio) {
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {
        {97, 61, 23, 17},   // shrinking by awkward ratios
        {300, 200, 72, 54},
        {50, 40, 50, 40},   // unscaled
        {41, 31, 42, 32},   // the Centre case's one-pixel stretch on odd excess
        {10, 7, 33, 20},    // enlarging
        {5, 80, 40, 9},     // wider and shorter at once
        {1000, 9, 37, 2},   // rows longer than the vector loops' steps, with tails
    };
    for (StretchKernel kernel : {StretchKernel::Portable, StretchKernel::Sse2, StretchKernel::Avx2}) {
        if (!stretchKernelAvailable(kernel)) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE("kernel " + std::to_string(int(kernel)) + ", " + std::to_string(c.sw) + "x" +
                         std::to_string(c.sh) + " -> " + std::to_string(c.dw) + "x" + std::to_string(c.dh));
            Surface src = randomSurface(c.sw, c.sh, unsigned(c.sw * 31 + c.dh));
            Surface out = filled(c.dw, c.dh, kUntouched);
            stretchAreaAverage(src, out, 0, 0, c.dw, c.dh, kernel);
            for (int y = 0; y < c.dh; ++y) {
                for (int x = 0; x < c.dw; ++x) {
                    std::uint32_t got = out.row(y)[x];
                    ASSERT_EQ(got >> 24, 0xFFu);
                    // Vertical weights are held to 1/16384, hence a hair over half a level.
                    for (int ch = 0; ch < 3; ++ch)
                        ASSERT_NEAR(double(channel(got, ch)), referenceChannel(src, c.dw, c.dh, x, y, ch), 0.55)
                            << x << "," << y << " channel " << ch;
                }
            }
        }
    }
}

TEST(Stretch, ThreeByteRowsEitherWayUpGiveTheSamePictureAsTheSurface) {
    // The photo's own B, G, R rows (padded to four bytes, bottom first or top first) against the
    // same picture as a 32-bit surface, also with a destination cut by the target's edges.
    const int w = 203, h = 97, rowLength = (3 * w + 3) / 4 * 4;
    Surface surface = randomSurface(w, h, 11);
    for (bool bottomFirst : {true, false}) {
        std::vector<std::uint8_t> rows(std::size_t(rowLength) * h);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = rows.data() + std::size_t(bottomFirst ? h - 1 - y : y) * rowLength;
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) row[3 * x + c] = std::uint8_t(channel(surface.row(y)[x], c));
        }
        StretchSource source{rows.data() + (bottomFirst ? std::ptrdiff_t(h - 1) * rowLength : 0),
                             bottomFirst ? -std::ptrdiff_t(rowLength) : std::ptrdiff_t(rowLength), w, h, 3};
        for (StretchKernel kernel : {StretchKernel::Portable, StretchKernel::Sse2, StretchKernel::Avx2}) {
            if (!stretchKernelAvailable(kernel)) continue;
            for (Rect dest : {Rect{0, 0, 61, 29}, Rect{-7, -3, 50, 40}, Rect{2, 1, 30, 20}}) {
                SCOPED_TRACE(std::string(bottomFirst ? "bottom first" : "top first") + ", kernel " +
                             std::to_string(int(kernel)) + ", left " + std::to_string(dest.left));
                Surface want = filled(40, 25, kUntouched), got = filled(40, 25, kUntouched);
                stretchAreaAverage(surface, want, dest.left, dest.top, dest.right, dest.bottom, kernel);
                int calls = 0, lastTo = 0;
                stretchAreaAverage(source, got, dest.left, dest.top, dest.right, dest.bottom, kernel, [&](int from, int to) {
                    EXPECT_GE(to, lastTo);
                    EXPECT_LT(from, to);
                    lastTo = to;
                    ++calls;
                });
                EXPECT_GT(calls, 0);
                for (int y = 0; y < 25; ++y)
                    for (int x = 0; x < 40; ++x) ASSERT_EQ(got.row(y)[x], want.row(y)[x]) << x << "," << y;
            }
        }
    }
}

// Random rows of w x h pixels, and the same rows turned by 180 degrees: the stretch of the turned
// rows is what reading the upright ones turned must give.
struct RandomRowsBothWays {
    RandomRowsBothWays(int width, int height, int pixelBytes, unsigned seed)
        : w(width), h(height), bytes(pixelBytes), rowLength((pixelBytes * width + 3) / 4 * 4),
          upright(std::size_t(rowLength) * std::size_t(height)), turned(upright.size()) {
        std::mt19937 random(seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < bytes; ++c) {
                    const std::uint8_t v = std::uint8_t(random());
                    upright[std::size_t(y) * std::size_t(rowLength) + std::size_t(x * bytes + c)] = v;
                    turned[std::size_t(h - 1 - y) * std::size_t(rowLength) + std::size_t((w - 1 - x) * bytes + c)] = v;
                }
    }
    StretchSource turnedRows() const { return {turned.data(), rowLength, w, h, bytes}; }
    StretchSource readTurned() const {
        return {upright.data() + std::size_t(h - 1) * std::size_t(rowLength), -std::ptrdiff_t(rowLength), w, h, bytes, true};
    }

    int w, h, bytes, rowLength;
    std::vector<std::uint8_t> upright, turned;
};

// Rotate reads the upright rows turned: the last row first, each from its last pixel. Every pixel
// must be the one the stretch of the turned rows gives, at any ratio, with the destination cut by
// the target's edges, for both pixel sizes and every kernel.
TEST(Stretch, AHalfTurnReadFromUprightRowsEqualsTheStretchOfTurnedRows) {
    const struct {
        const char* name;
        int width, height, pixelBytes;
    } photos[] = {{"odd width, three bytes", 203, 97, 3}, {"one column", 1, 40, 3}, {"four bytes", 77, 130, 4},
                  {"wide and flat", 640, 9, 3}};
    const Rect dests[] = {{0, 0, 61, 29}, {-7, -3, 50, 40}, {3, 1, 34, 24}, {5, 2, 38, 23}, {-200, -90, 300, 120}};
    for (const auto& photo : photos) {
        const int w = photo.width, h = photo.height, bytes = photo.pixelBytes;
        const RandomRowsBothWays rows(w, h, bytes, unsigned(w * h));
        const StretchSource turnedRows = rows.turnedRows(), readTurned = rows.readTurned();
        for (StretchKernel kernel : {StretchKernel::Portable, StretchKernel::Sse2, StretchKernel::Avx2}) {
            if (!stretchKernelAvailable(kernel)) continue;
            for (const Rect& dest : dests) {
                SCOPED_TRACE(std::string(photo.name) + ", kernel " + std::to_string(int(kernel)) + ", destination " +
                             std::to_string(dest.left) + "," + std::to_string(dest.top) + "-" + std::to_string(dest.right) +
                             "," + std::to_string(dest.bottom));
                Surface want = filled(40, 25, kUntouched), got = filled(40, 25, kUntouched);
                stretchAreaAverage(turnedRows, want, dest.left, dest.top, dest.right, dest.bottom, kernel);
                stretchAreaAverage(readTurned, got, dest.left, dest.top, dest.right, dest.bottom, kernel);
                for (int y = 0; y < 25; ++y)
                    for (int x = 0; x < 40; ++x) ASSERT_EQ(got.row(y)[x], want.row(y)[x]) << x << "," << y;
            }
        }
    }
}

// The window's thread splits its stretch into bands of target rows made at once: every split must
// give the one-thread picture, pixel for pixel, including what it leaves untouched, upright and
// read turned, whatever the destination's cut by the target's edges.
TEST(Stretch, BandsMadeOnSeveralThreadsGiveTheOneThreadPicture) {
    const RandomRowsBothWays rows(1203, 905, 3, 11);
    const Surface fourBytes = randomSurface(640, 1000, 12);
    const struct {
        const char* name;
        StretchSource source;
    } sources[] = {{"three-byte rows", rows.turnedRows()}, {"read turned", rows.readTurned()},
                   {"a surface", surfaceSource(fourBytes)}};
    const Rect dests[] = {{0, 0, 300, 260}, {-40, -170, 330, 431}, {7, 3, 290, 255}, {0, 50, 300, 180}};
    for (const auto& source : sources) {
        for (const Rect& dest : dests) {
            Surface one = filled(300, 260, kUntouched);
            stretchAreaAverage(source.source, one, dest.left, dest.top, dest.right, dest.bottom, bestStretchKernel());
            for (int threads : {2, 3, 7}) {
                SCOPED_TRACE(std::string(source.name) + ", " + std::to_string(threads) + " threads, destination " +
                             std::to_string(dest.left) + "," + std::to_string(dest.top) + "-" + std::to_string(dest.right) +
                             "," + std::to_string(dest.bottom));
                Surface split = filled(300, 260, kUntouched);
                stretchAreaAverage(source.source, split, dest.left, dest.top, dest.right, dest.bottom, bestStretchKernel(),
                                   {}, threads);
                ASSERT_EQ(0, std::memcmp(split.buffer.data(), one.buffer.data(), one.buffer.size()));
            }
        }
    }
}

// Past 100% a zoomed photo is drawn in whole blocks; turned by Rotate, it reads the upright rows
// turned, and must give the blocks of the turned rows.
TEST(Stretch, ZoomedBlocksReadTurnedEqualTheBlocksOfTurnedRows) {
    const struct {
        int width, height, pixelBytes;
    } photos[] = {{7, 5, 3}, {3, 4, 4}, {13, 2, 3}};
    const Rect dests[] = {{0, 0, 40, 25}, {-9, -4, 61, 37}, {3, 2, 30, 21}};
    for (const auto& photo : photos) {
        const int w = photo.width, h = photo.height, bytes = photo.pixelBytes;
        const RandomRowsBothWays rows(w, h, bytes, unsigned(w + 31 * h));
        const StretchSource turnedRows = rows.turnedRows(), readTurned = rows.readTurned();
        for (const Rect& dest : dests) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " into " + std::to_string(dest.right - dest.left) +
                         " x " + std::to_string(dest.bottom - dest.top));
            Surface want = filled(40, 25, kUntouched), got = filled(40, 25, kUntouched);
            enlargeWholePixels(turnedRows, want, dest.left, dest.top, dest.right, dest.bottom);
            enlargeWholePixels(readTurned, got, dest.left, dest.top, dest.right, dest.bottom);
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 40; ++x) ASSERT_EQ(got.row(y)[x], want.row(y)[x]) << x << "," << y;
        }
    }
}

TEST(Stretch, OnlyTheVisiblePartOfAnOversizedDestinationIsWritten) {
    // A destination hanging over every edge of the target, as Fill Screen makes them.
    Surface src = randomSurface(120, 90, 7);
    Surface whole = filled(80, 60, kUntouched);
    stretchAreaAverage(src, whole, 0, 0, 80, 60);
    Surface target = filled(70, 50, kUntouched);
    stretchAreaAverage(src, target, -20, -15, 60, 45);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 70; ++x) {
            if (x < 60 && y < 45) ASSERT_EQ(target.row(y)[x], whole.row(y + 15)[x + 20]) << x << "," << y;
            else ASSERT_EQ(target.row(y)[x], kUntouched) << x << "," << y;
        }
    }
}

TEST(Stretch, EmptyAndInvertedDestinationsAndMissingSurfacesDrawNothing) {
    Surface src = randomSurface(8, 8, 1);
    Surface target = filled(10, 10, kUntouched);
    stretchAreaAverage(src, target, 5, 5, 5, 9);
    stretchAreaAverage(src, target, 8, 2, 3, 9);
    stretchAreaAverage(src, target, 10, 0, 20, 10);   // wholly to the right
    stretchAreaAverage(src, target, -30, 0, -1, 10);  // wholly to the left
    stretchAreaAverage(Surface{}, target, 0, 0, 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(target.row(y)[x], kUntouched);
}

// A zone plate: rings whose frequency rises to the Nyquist limit at the corners. Shrinking it by a
// non-integer ratio shows any aliasing as rings that are not in the picture.
Surface zonePlate(int w, int h) {
    Surface s = makeSurface(w, h);
    const double k = std::numbers::pi / (2.0 * std::max(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = x - w / 2.0, dy = y - h / 2.0;
            unsigned v = unsigned(std::lround(127.5 + 127.5 * std::cos(k * (dx * dx + dy * dy))));
            s.row(y)[x] = grey(v);
        }
    return s;
}

double rmsePercent(const Surface& a, const std::vector<unsigned>& b) {
    double total = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            double d = double(channel(a.row(y)[x], 1)) - double(b[std::size_t(y) * a.width + x]);
            total += d * d;
        }
    return 100.0 * std::sqrt(total / (double(a.width) * a.height)) / 255.0;
}

TEST(Stretch, AZonePlateShrinksWithoutMoire) {
    // Against the exact average: aliasing would differ by tens of percent, not rounding.
    Surface plate = zonePlate(600, 400);
    Surface out = makeSurface(144, 108);
    stretchAreaAverage(plate, out, 0, 0, 144, 108);
    std::vector<unsigned> exact;
    for (int y = 0; y < 108; ++y)
        for (int x = 0; x < 144; ++x) exact.push_back(unsigned(std::lround(referenceChannel(plate, 144, 108, x, y, 1))));
    EXPECT_LT(rmsePercent(out, exact), 0.3);
    // The corners, well past the target's Nyquist limit, average out to mid grey.
    EXPECT_NEAR(double(channel(out.row(0)[0], 1)), 127.5, 12);
    EXPECT_NEAR(double(channel(out.row(107)[143], 1)), 127.5, 12);
}

#if GLIMMORA_TEST_HOST_TOOLS
TEST(Stretch, MatchesImageMagickScale) {
    // ImageMagick is one of the build's dependencies: without it the comparison fails, never skips.
    ASSERT_EQ(std::system("command -v convert >/dev/null 2>&1"), 0) << "ImageMagick's convert (imagemagick) is needed";
    testing::ScratchFolder scratch;
    const int w = 600, h = 400, dw = 144, dh = 108;
    Surface plate = zonePlate(w, h);
    {
        std::ofstream pgm(scratch / "plate.pgm", std::ios::binary);
        pgm << "P5\n" << w << " " << h << "\n255\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pgm.put(char(channel(plate.row(y)[x], 1)));
    }
    std::string command = "convert '" + (scratch / "plate.pgm") + "' -scale " + std::to_string(dw) + "x" +
                          std::to_string(dh) + "! -depth 8 '" + (scratch / "scaled.pgm") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<unsigned char> bytes = testing::readFile(scratch / "scaled.pgm");
    std::string header(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64));
    std::istringstream in(header);
    std::string magic;
    int gotW = 0, gotH = 0, maxValue = 0;
    in >> magic >> gotW >> gotH >> maxValue;
    ASSERT_EQ(magic, "P5");
    ASSERT_EQ(gotW, dw);
    ASSERT_EQ(gotH, dh);
    std::size_t offset = std::size_t(in.tellg()) + 1;
    ASSERT_EQ(bytes.size(), offset + std::size_t(dw) * dh);
    std::vector<unsigned> theirs(bytes.begin() + std::ptrdiff_t(offset), bytes.end());

    Surface ours = makeSurface(dw, dh);
    stretchAreaAverage(plate, ours, 0, 0, dw, dh);
    // -scale truncates its means where ours round (about half a level lower on average), which is
    // most of the difference: 0.28% here, against 0.01% from the exact average.
    const double rmse = rmsePercent(ours, theirs);
    std::printf("RMSE against ImageMagick's -scale, %dx%d to %dx%d: %.3f%%\n", w, h, dw, dh, rmse);
    RecordProperty("rmse_percent", std::to_string(rmse));
    EXPECT_LT(rmse, 0.3);
}
#endif

}  // namespace
}  // namespace glimmora
