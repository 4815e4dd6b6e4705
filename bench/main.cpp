// Glimmora's benchmark: makes the photo-like test JPEG once and prints the decode figures, then the
// display figures, for that one photo. Figures are printed against their goals, never judged.
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"

int main() {
    using namespace glimmora::bench;
    std::printf("making a %d x %d photo-like JPEG (sky, skyline, textured ground, grain)...\n", kPhotoWidth,
                kPhotoHeight);
    const std::vector<unsigned char> jpeg = makePhotoJpeg();
    std::printf("file: %.1f MB; the decode and the display figures below both measure this photo\n",
                double(jpeg.size()) / 1e6);

    PhotoFolder folder(jpeg);
    if (!folder) {
        std::fprintf(stderr, "could not write the photo into a temporary folder\n");
        return 1;
    }
    if (int code = runPipelineBench(jpeg); code != 0) return code;
    return runComposeBench(jpeg);
}
