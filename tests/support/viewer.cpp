/*
 * Builds a viewer state on the fake window system without running the real creation sequence, then
 * drives it by calling the window procedure and the painter directly. The photo list is either
 * just names or real files written to a scratch folder. The bitmap builders supply such files with
 * known pixels.
 */
#include "tests/support/viewer.h"

#include <cstdio>
#include <filesystem>

#include "base/surface.h"
#include "display/views_ahead.h"
#include "shell/repaint.h"
#include "shell/main_window.h"

namespace glimmora::testing {
namespace {

void createdWindow(ViewerState& s, FakeWindowSystem& ws, int clientWidth, int clientHeight) {
    s.window.handle = FakeWindowSystem::kMain;
    // No procedure is registered with the fake and no Create is sent; the window is simply
    // declared alive.
    ws.alive.insert(FakeWindowSystem::kMain);
    s.window.clientRect = Rect{0, 0, clientWidth, clientHeight};
    s.showMenuHint = false;  // the tests that look for the hint ask for it
}

}  // namespace

Viewer::Viewer(const char* folder, const std::vector<std::string>& names, int current, int clientWidth,
               int clientHeight) {
    createdWindow(*s, ws, clientWidth, clientHeight);
    s->list.folder = folder;
    s->list.names = names;
    s->list.currentIndex = current;
    // The folder is not read, so the first paint must not try to load from it.
    s->reloadPending = 0;
}

Viewer::Viewer(int clientWidth, int clientHeight, const std::vector<PhotoFile>& photos) {
    scratch.emplace();
    createdWindow(*s, ws, clientWidth, clientHeight);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : photos) {
        scratch->write(name, bytes);
        names.push_back(name);
    }
    s->list.names = names;
    s->list.folder = scratch->path();
}

std::intptr_t Viewer::send(Msg message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Called directly, because the fake holds no procedure for this window.
    return mainWindowProc(*s, ws, FakeWindowSystem::kMain, message, wParam, lParam);
}

Viewer::~Viewer() {
    // `ws` is declared after `s` and so is destroyed before it; work that refers to `ws` has to be
    // dropped here. A test may have taken `s` away, hence the check.
    if (s) dropViewsAhead(*s);
}

void Viewer::paint() { paintMainWindow(*s, ws); }

void Viewer::reload() {
    s->reloadPending = 1;
    paint();
}

std::vector<std::string> numberedNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("p" + std::to_string(i) + ".jpg");
    return names;
}

std::vector<unsigned char> bitmapFile(int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12.
    const int rowLength = (w * 3 + 3) / 4 * 4;
    // The pixels follow a 14-byte file header and a 40-byte info header, 54 bytes in all.
    const std::uint32_t pixelBytes = std::uint32_t(rowLength * h), size = 54 + pixelBytes;
    std::vector<unsigned char> file(size, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // Lowest byte first, whatever the machine's own byte order.
        for (int i = 0; i < 4; ++i) file[at + std::size_t(i)] = (unsigned char)(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(w));
    put32(22, std::uint32_t(h));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < h; ++y) {
        // Rows are stored from the bottom up, so y = 0 lands in the last one.
        unsigned char* row = file.data() + 54 + std::size_t(h - 1 - y) * std::size_t(rowLength);
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = colour(x, y);
            // Blue, green, red: rgb(1, 2, 3) is written as 3, 2, 1. The top byte is dropped.
            row[3 * x] = (unsigned char)(c);
            row[3 * x + 1] = (unsigned char)(c >> 8);
            row[3 * x + 2] = (unsigned char)(c >> 16);
        }
    }
    return file;
}

std::vector<unsigned char> plainBitmap(int w, int h, std::uint32_t colour) {
    return bitmapFile(w, h, [colour](int, int) { return colour; });
}

}  // namespace glimmora::testing
