// The library decoders on a 24-megapixel photo: for each kind, the load through the viewer's
// decoder (rows, alpha, the budget's weighing) against the same library's plain decode of the same
// file into its own native buffer, in this process, as a ratio; libpng against libspng on the same
// PNG; and the hostile fixtures (headers claiming 100000 x 100000 pixels, the JPEG XL bomb) at the
// machine's real budget: the outcome, the time to it and the process's peak memory, measured
// before any photo is decoded. Figures, never judged here.
//   glimmora_formats_bench [FOLDER]   (the encoded photos are kept in FOLDER, default
//                                      /tmp/glimmora-formats-bench, and made again only when missing)
// The photos are written by the formats' own tools (ImageMagick, cwebp, heif-enc, avifenc, cjxl)
// from the benchmark's photo-like JPEG; a kind whose tool is missing is left out.
#include <sys/resource.h>

#include <gif_lib.h>
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <libheif/heif.h>
#include <png.h>
#include <spng.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/os.h"
#include "bench/bench_support.h"
#include "decode/photo_budget.h"
#include "decode/photo_decoder.h"
#include "decode/sniff.h"
#include "tests/support/test_support.h"

namespace glimmora::bench {
namespace {

constexpr int kRuns = 7;
using Bytes = std::vector<unsigned char>;

// --- The libraries called plainly: a decode of the whole file into the library's own buffer.

struct PngSource {
    const Bytes* bytes;
    std::size_t at = 0;
};
void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > s->bytes->size() - s->at) png_error(png, "short");
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
}
void plainPng(const Bytes& file, std::vector<unsigned char>& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngSource source{&file};
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, pngRead);
        png_read_info(png, info);
        png_set_expand(png);
        png_set_scale_16(png);
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        out.resize(rowBytes * png_get_image_height(png, info));
        for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, &out[y * rowBytes], nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
}
void plainSpng(const Bytes& file, std::vector<unsigned char>& out) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, file.data(), file.size());
    std::size_t size = 0;
    spng_decoded_image_size(ctx, SPNG_FMT_RGB8, &size);
    out.resize(size);
    spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGB8, 0);
    spng_ctx_free(ctx);
}
void plainWebp(const Bytes& file, std::vector<unsigned char>& out) {
    int width = 0, height = 0;
    WebPGetInfo(file.data(), file.size(), &width, &height);
    out.resize(std::size_t(width) * std::size_t(height) * 3);
    WebPDecodeRGBInto(file.data(), file.size(), out.data(), out.size(), width * 3);
}
int gifRead(GifFileType* gif, GifByteType* out, int n) {
    auto* s = static_cast<PngSource*>(gif->UserData);
    const std::size_t k = std::min<std::size_t>(std::size_t(n), s->bytes->size() - s->at);
    std::memcpy(out, s->bytes->data() + s->at, k);
    s->at += k;
    return int(k);
}
void plainGif(const Bytes& file, std::vector<unsigned char>&) {
    PngSource source{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, gifRead, &error);
    if (gif) DGifSlurp(gif);
    DGifCloseFile(gif, &error);
}
struct TiffSource {
    const Bytes* bytes;
    toff_t at = 0;
};
void plainTiff(const Bytes& file, std::vector<unsigned char>& out) {
    TiffSource source{&file};
    TIFF* tif = TIFFClientOpen(
        "bench", "rm", &source,
        [](thandle_t h, void* buf, tmsize_t n) -> tmsize_t {
            auto* s = static_cast<TiffSource*>(h);
            const toff_t k = std::min<toff_t>(toff_t(n), s->bytes->size() > s->at ? s->bytes->size() - s->at : 0);
            std::memcpy(buf, s->bytes->data() + s->at, k);
            s->at += k;
            return tmsize_t(k);
        },
        [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; },
        [](thandle_t h, toff_t o, int whence) -> toff_t {
            auto* s = static_cast<TiffSource*>(h);
            s->at = whence == SEEK_SET ? o : whence == SEEK_CUR ? s->at + o : s->bytes->size() + o;
            return s->at;
        },
        [](thandle_t) { return 0; }, [](thandle_t h) -> toff_t { return static_cast<TiffSource*>(h)->bytes->size(); },
        [](thandle_t h, void** base, toff_t* size) {
            auto* s = static_cast<TiffSource*>(h);
            *base = const_cast<unsigned char*>(s->bytes->data());
            *size = s->bytes->size();
            return 1;
        },
        [](thandle_t, void*, toff_t) {});
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    out.resize(std::size_t(width) * height * 4);
    TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<std::uint32_t*>(out.data()), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
}
void plainHeif(const Bytes& file, std::vector<unsigned char>&) {
    heif_context* ctx = heif_context_alloc();
    heif_context_read_from_memory_without_copy(ctx, file.data(), file.size(), nullptr);
    heif_image_handle* handle = nullptr;
    heif_context_get_primary_image_handle(ctx, &handle);
    heif_image* image = nullptr;
    heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(ctx);
}
void plainJxl(const Bytes& file, std::vector<unsigned char>& out) {
    JxlDecoder* dec = JxlDecoderCreate(nullptr);
    void* runner = JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    JxlDecoderSetParallelRunner(dec, JxlThreadParallelRunner, runner);
    JxlDecoderSubscribeEvents(dec, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    JxlDecoderSetInput(dec, file.data(), file.size());
    JxlDecoderCloseInput(dec);
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec);
        if (status == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info;
            JxlDecoderGetBasicInfo(dec, &info);
            out.resize(std::size_t(info.xsize) * info.ysize * 3);
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            JxlDecoderSetImageOutBuffer(dec, &format, out.data(), out.size());
        } else {
            break;  // the full image, or an error
        }
    }
    JxlThreadParallelRunnerDestroy(runner);
    JxlDecoderDestroy(dec);
}

struct Kind {
    const char* name;
    const char* file;
    const char* tool;
    const char* make;  // from IN.jpg (and IN.png) to OUT
    void (*plain)(const Bytes&, std::vector<unsigned char>&);
};

const Kind kKinds[] = {
    {"PNG", "photo.png", "convert", "convert IN.jpg OUT", plainPng},
    {"WebP lossy", "photo.webp", "cwebp", "cwebp -quiet -q 85 IN.jpg -o OUT", plainWebp},
    {"WebP lossless", "photo-lossless.webp", "cwebp", "cwebp -quiet -lossless -z 1 IN.jpg -o OUT", plainWebp},
    {"GIF", "photo.gif", "convert", "convert IN.jpg -colors 256 OUT", plainGif},
    {"TIFF (LZW)", "photo.tif", "convert", "convert IN.jpg -compress LZW OUT", plainTiff},
    {"HEIC", "photo.heic", "heif-enc", "heif-enc -q 85 IN.jpg -o OUT >/dev/null", plainHeif},
    {"AVIF", "photo.avif", "avifenc", "avifenc -s 10 --min 20 --max 30 IN.jpg OUT >/dev/null", plainHeif},
    {"JPEG XL", "photo.jxl", "cjxl", "cjxl --quiet -d 1 -e 3 --lossless_jpeg=0 IN.jpg OUT 2>/dev/null", plainJxl},
};

bool haveTool(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

double peakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

DecodeOutcome decodeFile(const Bytes& file, std::uint64_t budget, LibraryDecode& photo) {
    const PhotoDecoder* decoder = decoderFor(sniffPhoto(file));
    if (!decoder) return DecodeOutcome::CannotDecode;
    return decoder->decode(DecodeRequest{file, budget, nullptr}, photo);
}

const char* outcomeText(DecodeOutcome outcome) {
    switch (outcome) {
        case DecodeOutcome::Decoded: return "decoded";
        case DecodeOutcome::TooBig: return "too big";
        case DecodeOutcome::CannotDecode: return "cannot decode";
        case DecodeOutcome::Cancelled: return "cancelled";
    }
    return "?";
}

}  // namespace

int runFormatsBench(const std::string& folder) {
    // First at the budget of a machine with 512 MiB to spare, where the JPEG XL bomb (81 megapixels
    // in 3 KB) does not fit either, then at this machine's, where it is a photo like any other.
    const std::uint64_t smallBudget = photoMemoryBudget(std::uint64_t(512) << 20);
    for (const std::uint64_t budget : {smallBudget, photoMemoryBudget(os::availableMemory())}) {
        std::printf("hostile files at %s budget (%.2f GiB); peak resident memory before: %.1f MiB\n",
                    budget == smallBudget ? "a 512 MiB machine's" : "this machine's", double(budget) / (1 << 30),
                    peakMiB());
        for (const char* name : {"png_huge.png", "webp_huge_canvas.webp", "webp_huge.webp", "gif_huge.gif",
                                 "tiff_huge.tif", "tiff_huge_lzw.tif", "heic_huge.heic", "avif_huge.avif",
                                 "jxl_huge.jxl", "jxl_bomb.jxl"}) {
            const Bytes file = testing::readFile(testing::sourceDir() + "/tests/fixtures/formats/" + name);
            LibraryDecode photo;
            DecodeOutcome outcome = DecodeOutcome::CannotDecode;
            const double ms = millisecondsOf([&] { outcome = decodeFile(file, budget, photo); });
            std::printf("  %-22s %6zu bytes: %-13s in %8.2f ms (%s); peak resident %.1f MiB\n", name, file.size(),
                        outcomeText(outcome), ms, photo.failure.c_str(), peakMiB());
        }
    }

    std::filesystem::create_directories(folder);
    const std::string source = folder + "/source";
    if (!std::filesystem::exists(source + ".jpg")) {
        const Bytes jpeg = makePhotoJpeg();
        std::FILE* f = std::fopen((source + ".jpg").c_str(), "wb");
        if (!f) return 1;
        std::fwrite(jpeg.data(), 1, jpeg.size(), f);
        std::fclose(f);
    }
    std::printf("\nload of a %d x %d photo: the viewer's decoder against the library's plain decode, median of %d\n",
                kPhotoWidth, kPhotoHeight, kRuns);
    std::vector<unsigned char> scratch;
    for (const Kind& kind : kKinds) {
        const std::string path = folder + "/" + kind.file;
        if (!std::filesystem::exists(path)) {
            if (!haveTool(kind.tool)) {
                std::printf("  %-14s left out: %s is not installed\n", kind.name, kind.tool);
                continue;
            }
            std::string command = kind.make;
            command.replace(command.find("IN"), 2, source);
            command.replace(command.find("OUT"), 3, path);
            if (std::system(command.c_str()) != 0) {
                std::printf("  %-14s left out: %s failed\n", kind.name, command.c_str());
                continue;
            }
        }
        const Bytes file = testing::readFile(path);
        if (LibraryDecode check; decodeFile(file, kMostPhotoBytes, check) != DecodeOutcome::Decoded) {
            std::printf("  %-14s did not decode: %s\n", kind.name, check.failure.c_str());
            continue;
        }
        // Turn about, so that a change in the machine's load weighs on both alike; the plain decode
        // writes into a buffer already touched where its interface takes one (the viewer's rows
        // are fresh huge pages).
        std::vector<double> oursMs, plainMs;
        kind.plain(file, scratch);
        for (int run = 0; run < kRuns; ++run) {
            oursMs.push_back(millisecondsOf([&] {
                LibraryDecode photo;
                decodeFile(file, kMostPhotoBytes, photo);
            }));
            plainMs.push_back(millisecondsOf([&] { kind.plain(file, scratch); }));
        }
        const double ours = median(oursMs), plain = median(plainMs);
        std::printf("  %-14s %6.1f MB: viewer %7.1f ms, library %7.1f ms, ratio %.2f\n", kind.name,
                    double(file.size()) / 1e6, ours, plain, ours / plain);
        if (kind.plain == plainPng) {
            std::vector<double> pngMs, spngMs;
            for (int run = 0; run < kRuns; ++run) {
                pngMs.push_back(millisecondsOf([&] { plainPng(file, scratch); }));
                spngMs.push_back(millisecondsOf([&] { plainSpng(file, scratch); }));
            }
            std::printf("  %-14s libpng's plain decode %.1f ms, libspng's %.1f ms (libspng / libpng %.2f)\n", "",
                        median(pngMs), median(spngMs), median(spngMs) / median(pngMs));
        }
    }
    return 0;
}

}  // namespace glimmora::bench

int main(int argc, char** argv) {
    // Each figure as soon as it is known: making the photos takes minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return glimmora::bench::runFormatsBench(argc > 1 ? argv[1] : "/tmp/glimmora-formats-bench");
}
