/*
 * Builds photos for the decode tests and turns what the loader leaves back into plain pictures
 * that can be compared. A test writes files into a scratch folder through PhotoViewer, which loads
 * them against the fake window system, and then reads the resulting rows with shownPicture.
 * Pictures made here, read from Netpbm references or taken from the display rows meet in one form,
 * top row first in R,G,B, so they compare with ==. Problems found along the way are reported as
 * non-fatal test failures, so the helpers still return a value.
 */
#include "tests/decode/decode_test_support.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/os.h"

namespace glimmora::testing {

// No photo is current until show() sets the index; add() alone leaves it at -1.
PhotoViewer::PhotoViewer() {
    ViewerState& v = *state;
    v.list.folder = scratch.path();
    v.window.handle = FakeWindowSystem::kMain;
    v.startUp.startPath = "/photos/start.jpg";
    v.list.currentIndex = -1;
}

int PhotoViewer::add(const std::string& name, const Bytes& bytes) {
    scratch.write(name, bytes);
    state->list.names.push_back(name);
    return state->list.count() - 1;
}

LoadOutcome PhotoViewer::show(const std::string& name, const Bytes& bytes) {
    state->list.currentIndex = add(name, bytes);
    return load();
}

Bytes fixture(const std::string& name) {
    Bytes bytes = readFile(sourceDir() + "/tests/fixtures/decode/" + name);
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

Bytes colourJpeg(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    Bytes rows(std::size_t(width) * std::size_t(height) * 3);
    unsigned char* p = rows.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3) {
            const std::uint32_t c = colour(x, y);
            p[0] = (unsigned char)(c >> 16);
            p[1] = (unsigned char)(c >> 8);
            p[2] = (unsigned char)c;
        }
    tjhandle compressor = tjInitCompress();
    // Null with size 0 makes the library allocate the output, hence tjFree below.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int status =
        tjCompress2(compressor, rows.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0);
    Bytes bytes;
    // A failed compression yields an empty vector.
    if (status == 0) bytes.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

Bytes withFrameSize(Bytes jpeg, int width, int height) {
    // Starts past the two-byte start-of-image marker. From the frame marker at i, two length bytes
    // and one precision byte come first, so the height lies at i + 5 and the width at i + 7, high
    // byte first: height 300 is stored as 0x01, 0x2C.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

Rgb readPnm(const Bytes& file) {
    std::string text(file.begin(), file.end());
    std::istringstream in(text);
    std::string magic;
    int maxValue = 0;
    Rgb out;
    in >> magic >> out.width >> out.height >> maxValue;
    // Exactly one whitespace byte separates the header from the samples; skipping more could
    // swallow samples that look like whitespace.
    in.get();
    std::size_t start = std::size_t(in.tellg());
    std::size_t pixels = std::size_t(out.width) * std::size_t(out.height);
    bool grey = magic == "P5";
    EXPECT_TRUE(grey || magic == "P6");
    EXPECT_EQ(file.size() - start, pixels * (grey ? 1 : 3));
    if (!grey) {
        out.rgb.assign(file.begin() + std::ptrdiff_t(start), file.end());
        return out;
    }
    for (std::size_t i = 0; i < pixels; ++i) out.rgb.insert(out.rgb.end(), 3, file[start + i]);
    return out;
}

Rgb shownPicture(const ViewerState& s, const PageBuffer& rows) {
    Rgb out;
    const BitmapInfoHeader& h = s.shown.header;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_TRUE(h.biBitCount == 16 || h.biBitCount == 24 || h.biBitCount == 32) << h.biBitCount;
    EXPECT_EQ(s.shown.width, h.biWidth);
    EXPECT_EQ(s.shown.height, std::abs(h.biHeight));
    if (s.shown.width <= 0 || s.shown.height <= 0 || !rows) return out;
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
    std::size_t rowLength = ((std::size_t(s.shown.width) * h.biBitCount + 31) / 32) * 4;
    EXPECT_GE(rows.size(), rowLength * std::size_t(s.shown.height));
    // The expectation above doesn't stop the function, so this return keeps the loop from reading
    // past the buffer.
    if (rows.size() < rowLength * std::size_t(s.shown.height)) return out;
    out.width = s.shown.width;
    out.height = s.shown.height;
    // Repeats the top bits in the low ones so the full range is reached: 31 becomes 255, 16
    // becomes 132.
    auto widen5 = [](unsigned v) { return std::uint8_t((v << 3) | (v >> 2)); };
    for (int y = 0; y < out.height; ++y) {
        // A positive height means the bottom row is stored first: with 48 rows, y = 0 reads stored
        // row 47.
        int stored = h.biHeight > 0 ? out.height - 1 - y : y;
        const std::uint8_t* row = rows.data() + std::size_t(stored) * rowLength;
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t r, g, b;
            if (h.biBitCount == 16) {
                unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
                r = widen5((v >> 10) & 31);
                g = widen5((v >> 5) & 31);
                b = widen5(v & 31);
            } else {
                const std::uint8_t* p = row + std::size_t(x) * (h.biBitCount / 8);
                b = p[0];
                g = p[1];
                r = p[2];
            }
            out.rgb.insert(out.rgb.end(), {r, g, b});
        }
    }
    return out;
}

std::size_t rowsBytes(const ViewerState& s) {
    const std::size_t rowLength = (std::size_t(s.shown.width) * s.shown.header.biBitCount + 31) / 32 * 4;
    return rowLength * std::size_t(s.shown.height);
}

Rgb turned(const Rgb& picture) {
    Rgb out = picture;
    std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
    // Reversing the pixel order reverses rows and columns together, so the size stays the same: in
    // 64 x 48, pixel 0 goes to 3071.
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(&out.rgb[3 * (count - 1 - i)], &picture.rgb[3 * i], 3);
    return out;
}

}  // namespace glimmora::testing
