#pragma once
// A frame composed before it is asked for: on the worker for the photo decoded ahead, or the frame
// a photo had when the user stepped away from it. It stands for a composition only for the exact
// view it was made for; the window's thread composes as ever when anything differs.
#include <memory>
#include <vector>

#include "base/surface.h"
#include "base/view.h"

namespace glimmora {

struct ColourTransform;  // colour/colour_transform.h

// Everything a frame with no zoom depends on besides the photo's rows. The transform is held, not
// only named, so that a new one can never take the address of the one the frame was made with.
struct FrameKey {
    int clientWidth = 0;
    int clientHeight = 0;
    bool fillScreen = false;
    int scrollX = 0;
    int scrollY = 0;
    bool rotated = false;
    int quarterTurns = 0;
    std::shared_ptr<const ColourTransform> transform;
    friend bool operator==(const FrameKey&, const FrameKey&) = default;
};

struct PreparedFrame {
    FrameKey key;
    Surface frame;
    // Where the photo went (the layout's placement for the key).
    Rect dest;
    // The screen's rectangles a composition leaves as the window showed them: taken from the
    // window's surface when the frame is used.
    std::vector<Rect> undrawn;

    explicit operator bool() const { return bool(frame); }
    void release() {
        frame.release();
        key = {};
        undrawn.clear();
    }
};

}  // namespace glimmora
