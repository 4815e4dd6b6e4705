#pragma once
// A viewer as the window's creation leaves it, for tests that drive one part of it: the state
// record with its main window on the recording fake, a client area and a photo list.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/viewer_state.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/test_support.h"

namespace glimmora::testing {

// A photo file: its name and its bytes.
using PhotoFile = std::pair<std::string, std::vector<unsigned char>>;

struct Viewer {
    // `names` listed in `folder`, which is not read, with `current` shown and loaded (no reload
    // pending).
    Viewer(const char* folder, const std::vector<std::string>& names, int current, int clientWidth = 1920,
           int clientHeight = 1080);
    // `photos` written into a scratch folder that the list views, listed in that order; the first
    // is loaded by the first repaint.
    Viewer(int clientWidth, int clientHeight, const std::vector<PhotoFile>& photos);
    // A wake still asked of a job is forgotten while the window system it names is still there.
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The main window's procedure, as the window system calls it.
    std::intptr_t send(Msg message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    std::intptr_t key(std::uint32_t vk) { return send(Msg::KeyDown, vk); }
    std::intptr_t move(unsigned x, unsigned y) { return send(Msg::MouseMove, 0, makeLParam(x, y)); }
    void paint();
    // A repaint that loads the current photo again.
    void reload();
    std::uint32_t at(int x, int y) const { return ws.shownPixel(x, y); }
    std::string name(int i) const { return std::string(s->list.nameAt(i)); }  // "" past the end

    std::optional<ScratchFolder> scratch;  // the photos' folder when they are files
    std::unique_ptr<ViewerState> s = freshState();
    FakeWindowSystem ws;
};

// `count` names "p0.jpg", "p1.jpg", ...
std::vector<std::string> numberedNames(int count);

// A placement of the photo at {left, top, right, bottom}, with no borders.
inline Placement placedAt(int left, int top, int right, int bottom) {
    Placement p;
    p.destLeft = left;
    p.destTop = top;
    p.destRight = right;
    p.destBottom = bottom;
    return p;
}

inline std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }
// A 24-bit bitmap file, bottom row first, each pixel from `colour(x, y)` (y from the top).
std::vector<unsigned char> bitmapFile(int w, int h, const std::function<std::uint32_t(int, int)>& colour);
std::vector<unsigned char> plainBitmap(int w, int h, std::uint32_t colour);

}  // namespace glimmora::testing
