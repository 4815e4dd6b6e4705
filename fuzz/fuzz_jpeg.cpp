// The JPEG path of the repaint, as the viewer runs it: the bytes as the current photo's file, then
// one recomposing repaint through the recording fake window system: sniffing, the caption, the
// decoder with its error handler, scan limit and memory budget, the half turn when the last byte
// asks for it, and the frame composed and presented. Every input ends one of three ways: a frame of
// the photo is presented; the "too big or not a JPEG" message is shown and the window destroyed;
// or, for a photo past the memory budget, the empty frame is presented and a box says it is too
// big. Anything else, and any read or write outside a buffer, is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/os.h"
#include "decode/sniff.h"
#include "shell/repaint.h"
#include "tests/support/fake_window_system.h"

namespace {

using glimmora::testing::FakeWindowSystem;

constexpr int kFrameWidth = 40;
constexpr int kFrameHeight = 30;
// Frames larger than this are not decoded: they would only slow the run down. The budget's
// refusal of larger ones is the unit tests' to show.
constexpr std::uint64_t kMostPixels = std::uint64_t(1) << 20;

// The frame size of the first frame header before the first scan, found as the library finds its
// markers (bytes other than 0xFF between segments are skipped, with a warning); 0 when there is
// none to be found.
std::uint64_t declaredPixels(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 2;
    for (;;) {
        while (at < size && data[at] != 0xFF) ++at;
        while (at < size && data[at] == 0xFF) ++at;  // fill bytes
        if (at + 3 > size) return 0;
        const std::uint8_t marker = data[at];
        const std::size_t length = std::size_t(data[at + 1]) << 8 | data[at + 2];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 8 > size) return 0;
            const std::uint64_t height = std::uint64_t(data[at + 4]) << 8 | data[at + 5];
            const std::uint64_t width = std::uint64_t(data[at + 6]) << 8 | data[at + 7];
            return width * height;
        }
        if (marker == 0xDA || marker == 0xD9) return 0;
        // Markers without a length (restart, start of image, TEM) stand alone.
        const bool bare = (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01 || marker == 0x00;
        at += bare ? 1 : 1 + length;
    }
}

// A folder of its own for the photo file, made once; empty when it could not be.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        char made[] = "/tmp/glimmora-fuzz-jpeg-XXXXXX";
        return ::mkdtemp(made) != nullptr ? std::string(made) : std::string();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glimmora;
    if (sniffPhoto({data, size}) != PhotoKind::Jpeg || declaredPixels(data, size) > kMostPixels) return 0;
    if (scratchFolder().empty()) std::abort();
    {
        os::File file = os::createForWriting((scratchFolder() + "/photo.jpg").c_str());
        if (!file || !os::writeBytes(file, data, size)) std::abort();
    }

    // One record, made afresh in the same memory each run: fresh pages for every run would cost
    // more than the decode.
    static auto storage = std::make_unique<ViewerState>();
    ViewerState* s = storage.get();
    std::destroy_at(s);
    std::construct_at(s);
    FakeWindowSystem ws;
    ws.alive.insert(FakeWindowSystem::kMain);
    s->window.handle = FakeWindowSystem::kMain;
    // Decodes run at once on this thread: an input's outcome never depends on how long it took
    // (past a moment a decode would otherwise go on beside the window, which shows a note).
    s->decoding.worker.setMode(Worker::Mode::Inline);
    s->ahead.worker.setMode(Worker::Mode::Inline);
    s->window.clientRect = {0, 0, kFrameWidth, kFrameHeight};
    s->startUp.startPath = "photo.jpg";
    s->list.folder = scratchFolder();
    s->list.names = {"photo.jpg"};
    s->list.currentIndex = 0;
    s->showMenuHint = false;
    s->view.rotated = data[size - 1] & 1;
    s->view.fillScreen = (data[size - 1] >> 1) & 1;
    for (int i = 0; i < kCaptionFieldCount; ++i) s->settings.captionFields.flag(i) = 1;

    paintMainWindow(*s, ws);
    // The full-size view copies its screen straight from the rows shown.
    if (ws.presentCount == 1) {
        s->view.fullSizeView = true;
        paintMainWindow(*s, ws);
        s->view.fullSizeView = false;
    }

    const bool ended = ws.messages.size() == 1 && ws.messages[0] == "was too big\nor it wasn't a JPEG file" &&
                       ws.count("destroyWindow") == 1 && ws.presentCount == 0;
    // A JPEG's own decode stays upright where it lies, read turned, never copied.
    const bool shown = ws.messages.empty() && ws.presentCount == 2 && ws.shownWidth == kFrameWidth &&
                       ws.shownHeight == kFrameHeight && s->shown.pixels && s->shown.width > 0 && s->shown.height > 0 &&
                       s->shown.pixels.size() >= std::size_t(s->shown.height) * ((std::size_t(s->shown.width) * 3 + 3) / 4 * 4) &&
                       !s->shown.turnedCopy && !s->window.fullImageSurface;
    const bool refused = ws.messages.size() == 1 && ws.messages[0].rfind("photo.jpg\nIt is too big to show (", 0) == 0 &&
                         ws.count("destroyWindow") == 0 && ws.presentCount == 1 && !s->shown.pixels;
    if (int(ended) + int(shown) + int(refused) != 1) std::abort();
    return 0;
}
