#pragma once
// A viewer showing photos of a scratch folder through the fake window system, and readers of the
// fixtures and of the rows the loader leaves for display.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/repaint.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/test_support.h"

namespace glimmora::testing {

using Bytes = std::vector<unsigned char>;

struct PhotoViewer {
    ScratchFolder scratch;
    std::unique_ptr<ViewerState> state = freshState();
    FakeWindowSystem ws;

    // A main window viewing the scratch folder and a start path, as window creation leaves them.
    PhotoViewer();
    ViewerState& s() { return *state; }
    // Writes a file into the folder and adds its name to the photo list (without making it current).
    int add(const std::string& name, const Bytes& bytes);
    // Writes and loads one photo.
    LoadOutcome show(const std::string& name, const Bytes& bytes);
    LoadOutcome load() { return loadCurrentPhoto(*state, ws); }
};

Bytes fixture(const std::string& name);
// A JPEG of width x height (4:4:4, quality 95) whose pixel (x, y) is colour(x, y) as 0xRRGGBB.
Bytes colourJpeg(int width, int height, const std::function<std::uint32_t(int, int)>& colour);
// A JPEG whose frame header (baseline or progressive) claims `width` x `height`.
Bytes withFrameSize(Bytes jpeg, int width, int height);

// A decoded picture, top row first, three bytes a pixel in R,G,B order.
struct Rgb {
    int width = 0;
    int height = 0;
    Bytes rgb;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Reads a binary PPM or PGM (djpeg's output), greys widened to three equal bytes.
Rgb readPnm(const Bytes& file);
// The photo as display reads it from `rows` through the shown photo's header; also checks that the description
// is one of the forms display reads and that `rows` holds every row it describes.
Rgb shownPicture(const ViewerState& s, const PageBuffer& rows);
// The bytes of the rows the shown photo's header describes.
std::size_t rowsBytes(const ViewerState& s);
// The picture turned by 180 degrees.
Rgb turned(const Rgb& picture);

}  // namespace glimmora::testing
