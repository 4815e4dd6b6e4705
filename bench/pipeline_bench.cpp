// The decode figures: how long loading the 24-megapixel photo takes next to TurboJPEG's bare
// decode of the same bytes, and the half turn of its rows.
#include <turbojpeg.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "decode/half_turn.h"
#include "decode/load_photo.h"
#include "shell/page_buffer.h"

namespace glimmora::bench {
namespace {

constexpr int kRuns = 9;

// TurboJPEG alone: handle, header and decode from memory into `out`, padded B, G, R rows.
void bareDecode(const std::vector<unsigned char>& jpeg, unsigned char* out) {
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colourspace);
    int pitch = (width * 3 + 3) & ~3;
    tjDecompress2(handle, jpeg.data(), jpeg.size(), out, width, pitch, height, TJPF_BGR, TJFLAG_LIMITSCANS);
    tjDestroy(handle);
}

}  // namespace

int runPipelineBench(const std::vector<unsigned char>& jpeg) {
    std::printf("decode:\n");
    auto state = std::make_unique<ViewerState>();
    ViewerState& s = *state;
    NullWindowSystem ws;
    setUpForOnePhoto(s);

    // Into a buffer that is already touched, and into fresh pages from the page allocator, as the
    // loader must decode.
    std::vector<unsigned char> out(std::size_t(kPhotoRowBytes) * kPhotoHeight, 1);
    auto decodeTouched = [&] { bareDecode(jpeg, out.data()); };
    PageBuffer pages;
    auto decodeFresh = [&] {
        pages = PageBuffer::allocate(std::size_t(kPhotoRowBytes) * kPhotoHeight);
        bareDecode(jpeg, pages.data());
    };
    LoadOutcome outcome = LoadOutcome::Loaded;
    auto load = [&] { outcome = loadCurrentPhoto(s, ws); };
    auto turn = [&] { makeTurnedCopy(s); };

    decodeTouched();  // warm-up of the library and the caches
    std::vector<double> bareTimes, freshTimes, loadTimes, turnTimes;
    for (int run = 0; run < kRuns; ++run) {
        bareTimes.push_back(millisecondsOf(decodeTouched));
        freshTimes.push_back(millisecondsOf(decodeFresh));
        pages.release();  // outside the timing, as the loader's pages outlive its decode
        loadTimes.push_back(millisecondsOf(load));
        if (outcome != LoadOutcome::Loaded) {
            std::fprintf(stderr, "the photo did not load\n");
            return 1;
        }
        turnTimes.push_back(millisecondsOf(turn));
    }

    double bareMs = median(bareTimes), loadMs = median(loadTimes);
    std::printf("bare TurboJPEG decode:   %8.1f ms (median of %d)\n", bareMs, kRuns);
    std::printf("  the same into fresh pages: %5.1f ms (median of %d)\n", median(freshTimes), kRuns);
    std::printf("whole loadCurrentPhoto:  %8.1f ms (median of %d)\n", loadMs, kRuns);
    std::printf("ratio load / decode:     %8.3f (goal <= 1.10)\n", loadMs / bareMs);
    std::printf("half turn of the rows:   %8.1f ms (median of %d)\n", median(turnTimes), kRuns);
    return 0;
}

}  // namespace glimmora::bench
