/*
 * Supplies the decoder tests with fixtures, decoded photos and the pixels to hold them against.
 * One path reads a fixture, sniffs its bytes and runs the matching decoder; the other reads a
 * reference picture from netpbm or TIFF into Samples, which expectedRows turns into padded B,G,R
 * rows. Those rows can be compared whole or by digest. Problems in fixtures and reference files
 * are recorded as gtest failures and the helpers still return, so a caller may go on with empty
 * data.
 */
#include "tests/decode/formats_test_support.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "decode/sniff.h"
#include "tests/support/test_support.h"

namespace glimmora::testing {

std::string formatFixturePath(const std::string& name) { return sourceDir() + "/tests/fixtures/formats/" + name; }

std::vector<unsigned char> formatFixture(const std::string& name) {
    std::vector<unsigned char> bytes = readFile(formatFixturePath(name));
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only stand in a function
    // returning void.
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

DecodeOutcome decodeAny(const std::vector<unsigned char>& bytes, LibraryDecode& out, std::uint64_t budget,
                        const std::atomic<bool>* cancel) {
    const PhotoDecoder* decoder = decoderFor(sniffPhoto(bytes));
    // `out` is left untouched here, so its failure text stays as the caller had it.
    if (!decoder) return DecodeOutcome::CannotDecode;
    return decoder->decode(DecodeRequest{bytes, budget, cancel}, out);
}

Samples readNetpbm(const std::vector<unsigned char>& bytes) {
    Samples s;
    std::size_t at = 0;
    // Gives the next header word, skipping white space and # comments before it. It stops on the
    // white space that ends the word without consuming it, and gives an empty string at the end of
    // the bytes.
    auto token = [&]() {
        std::string t;
        while (at < bytes.size()) {
            const char c = char(bytes[at]);
            if (c == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                if (!t.empty()) break;
                ++at;
            } else {
                t += c;
                ++at;
            }
        }
        return t;
    };
    const std::string magic = token();
    if (magic == "P7") {
        // The empty key ends the loop when the header runs out before ENDHDR.
        for (std::string key = token(); key != "ENDHDR" && !key.empty(); key = token()) {
            if (key == "WIDTH") s.width = std::stoi(token());
            else if (key == "HEIGHT") s.height = std::stoi(token());
            else if (key == "DEPTH") s.channels = std::stoi(token());
            else if (key == "MAXVAL") s.maxValue = std::stoi(token());
            else if (key == "TUPLTYPE") token();
        }
    } else if (magic == "P5" || magic == "P6") {
        s.width = std::stoi(token());
        s.height = std::stoi(token());
        s.maxValue = std::stoi(token());
        s.channels = magic == "P5" ? 1 : 3;
    } else {
        ADD_FAILURE() << "not a binary PNM or PAM";
        return {};
    }
    ++at;  // the one white-space character before the samples
    const std::size_t count = std::size_t(s.width) * std::size_t(s.height) * std::size_t(s.channels);
    const std::size_t size = s.maxValue > 255 ? 2 : 1;
    // Checked before any sample is read, so the loop below stays inside `bytes`.
    if (bytes.size() < at + count * size) {
        ADD_FAILURE() << "short samples";
        return {};
    }
    s.values.resize(count);
    // Two-byte samples come high byte first: 0x12 0x34 gives 0x1234.
    for (std::size_t i = 0; i < count; ++i)
        s.values[i] = size == 2 ? std::uint16_t(bytes[at + 2 * i] << 8 | bytes[at + 2 * i + 1]) : bytes[at + i];
    return s;
}

Samples readRgbaTiff(const std::string& path) {
    Samples s;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) {
        ADD_FAILURE() << "cannot open " << path;
        return s;
    }
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // The defaulted getter fills in libtiff's default for an absent tag, where the plain one would
    // leave the variable as it was.
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (bits != 8 || (samples != 3 && samples != 4) || planar != PLANARCONFIG_CONTIG) {
        ADD_FAILURE() << "not 8-bit contiguous RGB(A): " << path;
        TIFFClose(tif);
        return s;
    }
    s.width = int(width);
    s.height = int(height);
    s.channels = samples;
    s.maxValue = 255;
    std::vector<std::uint8_t> line(std::size_t(TIFFScanlineSize(tif)));
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0) ADD_FAILURE() << "scanline " << y;
        // One byte a sample, so width * samples is the row's length in bytes.
        s.values.insert(s.values.end(), line.begin(), line.begin() + std::ptrdiff_t(width * samples));
    }
    TIFFClose(tif);
    return s;
}

std::vector<std::uint8_t> expectedRows(const Samples& r, Reduce reduce, Alpha alpha) {
    // Rounds up to a multiple of four: 37 pixels take 111 bytes, padded to 112.
    const std::size_t rowLength = (std::size_t(r.width) * 3 + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> rows(rowLength * std::size_t(r.height), 0);
    auto to8 = [&](std::uint32_t v) -> std::uint32_t {
        // Must come before the shift, which would turn every 8-bit sample into 0.
        if (r.maxValue == 255) return v;
        if (reduce == Reduce::HighByte) return v >> 8;
        // Half the range is added to round to nearest: 255 of 65535 gives 1 here, but 0 by its
        // high byte.
        return (v * 255 + std::uint32_t(r.maxValue) / 2) / std::uint32_t(r.maxValue);
    };
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const std::uint16_t* p = &r.values[(std::size_t(y) * std::size_t(r.width) + std::size_t(x)) * std::size_t(r.channels)];
            const bool grey = r.channels <= 2;
            const std::uint32_t red = to8(p[0]), green = to8(grey ? p[0] : p[1]), blue = to8(grey ? p[0] : p[2]);
            const std::uint32_t a = r.channels == 2 ? to8(p[1]) : r.channels == 4 ? to8(p[3]) : 255;
            auto over = [&](std::uint32_t c) -> std::uint8_t {
                // The colour already carries its alpha, so only the border's share is added: c 100
                // at alpha 128 gives 100 + 32 = 132, where straight alpha gives 82.
                if (alpha == Alpha::Premultiplied) return std::uint8_t(std::min<std::uint32_t>(255, c + (64 * (255 - a) + 127) / 255));
                return std::uint8_t((c * a + 64 * (255 - a) + 127) / 255);
            };
            std::uint8_t* out = &rows[std::size_t(y) * rowLength + std::size_t(x) * 3];
            out[0] = over(blue);
            out[1] = over(green);
            out[2] = over(red);
        }
    }
    return rows;
}

std::uint64_t rowsDigest(const std::uint8_t* rows, std::size_t size) {
    std::uint64_t digest = 0xcbf29ce484222325u;
    // The product wraps modulo 2^64. Padding bytes count too, so equal digests need the same row
    // layout.
    for (std::size_t i = 0; i < size; ++i) digest = (digest ^ rows[i]) * 0x100000001b3u;
    return digest;
}

bool hostToolsAllowed() { return GLIMMORA_TEST_HOST_TOOLS != 0; }

// Only the exit status matters, so the shell's output is thrown away.
bool toolInstalled(const std::string& name) { return run("command -v " + name + " >/dev/null 2>&1"); }

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace glimmora::testing
