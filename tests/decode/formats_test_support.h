#pragma once
// What the tests of the library decoders share: their fixtures, a decode by sniffed kind, and the
// reference pixels of each library's own command-line decoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/photo_decoder.h"
#include "decode/photo_budget.h"

namespace glimmora::testing {

std::vector<unsigned char> formatFixture(const std::string& name);
std::string formatFixturePath(const std::string& name);

// Decodes `bytes` through the decoder of their sniffed kind; CannotDecode when there is none.
DecodeOutcome decodeAny(const std::vector<unsigned char>& bytes, LibraryDecode& out,
                        std::uint64_t budget = kMostPhotoBytes, const std::atomic<bool>* cancel = nullptr);

// A reference decoder's pixels: `channels` samples a pixel (1 grey, 2 grey and alpha, 3 RGB,
// 4 RGBA) of at most `maxValue`, top row first.
struct Samples {
    int width = 0;
    int height = 0;
    int channels = 0;
    int maxValue = 0;
    std::vector<std::uint16_t> values;
};

// A binary PNM or PAM (P5, P6, P7).
Samples readNetpbm(const std::vector<unsigned char>& bytes);
// An 8-bit RGBA TIFF with contiguous samples, such as tiff2rgba writes, read through libtiff.
Samples readRgbaTiff(const std::string& path);

// How a reference's samples become 8 bits: rounded from their range, or their high byte.
enum class Reduce { Round, HighByte };
// How its alpha is composited over the border colour RGB(64, 64, 64).
enum class Alpha { Straight, Premultiplied };

// The rows the viewer must show for `reference`: B,G,R top row first, rows padded with zeros to a
// multiple of four bytes. Each sample reduced to 8 bits first; straight alpha composited as
// (c * a + 64 * (255 - a) + 127) / 255, premultiplied as c + (64 * (255 - a) + 127) / 255 (at most
// 255).
std::vector<std::uint8_t> expectedRows(const Samples& reference, Reduce reduce, Alpha alpha);

// FNV-1a of rows: what a fixture's expected rows are kept as, so that a build that cannot run the
// reference decoders (the Windows one, under Wine) checks its rows against those they gave.
std::uint64_t rowsDigest(const std::uint8_t* rows, std::size_t size);

// Whether the tools this machine's build may run are there: false in a cross-built test run.
bool hostToolsAllowed();
bool toolInstalled(const std::string& name);
// Runs a shell command; true when it exits 0.
bool run(const std::string& command);

}  // namespace glimmora::testing
