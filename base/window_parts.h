#pragma once
// The main window, its drawing surfaces and the hover strip. shell/ sets the window and its size;
// display/ owns the surfaces; controls/ owns the strip.
#include <array>
#include <string>
#include <vector>

#include "base/prepared_frame.h"
#include "base/surface.h"
#include "base/view.h"
#include "base/window_system.h"

namespace glimmora {

// The strip's six buttons, in their order from left to right (controls/menu_bar.cpp has their
// table).
enum class StripButton { FillScreen, Options, Tintor, Rotate, Help, Exit };
inline constexpr int kStripButtonCount = 6;

struct Strip {
    bool shown = false;  // exactly while the strip's window exists
    WindowHandle window = 0;
    WindowProc defaultProc;  // the strip's own procedure, which its replacement hands messages on to
    std::array<WindowHandle, kStripButtonCount> buttons{};
    std::string text;  // the photo's name, five spaces and the caption, as last set

    WindowHandle button(StripButton which) const { return buttons[std::size_t(which)]; }
};

struct Window {
    WindowHandle handle = 0;  // the main window; 0 before creation and after destruction
    Rect clientRect;
    Surface windowSurface;  // what the window shows: the target of every repaint
    Surface frameSurface;   // the last composed frame
    // windowSurface holds frameSurface's pixels already (a composition just copied them there):
    // the present need not copy them again.
    bool windowHoldsFrame = false;
    // A client-sized surface whose pages are touched already, for the next frame the window's
    // thread composes: a fresh surface's first touch costs about as much as the stretch into it.
    // Made on the worker after the photo ahead, or left by a frame no longer wanted.
    Surface spareFrame;
    // The view that frame was composed for (none while zoomed, or for an empty frame), where its
    // photo went and what of the screen it left as the window showed it.
    bool frameKeyed = false;
    FrameKey frameKey;
    Rect frameDest;
    std::vector<Rect> frameUndrawn;
    // What windowSurface holds since the last present: the keyed frame of this view, of the rows
    // numbered so (ViewerState::shownRowsNumber), its photo at windowShowsDest. Not keyed after
    // the full-size view or an empty frame.
    bool windowShowsKeyed = false;
    FrameKey windowShowsKey;
    Rect windowShowsDest;
    std::uint64_t windowShowsRows = 0;
    // The photo at 100% as shown, for the full-size view of a photo turned by quarters or of rows
    // the stretch cannot read in place.
    Surface fullImageSurface;
    // The full-size view reads the shown rows: it copies one screen straight from them (or makes
    // fullImageSurface from them when they cannot be read in place), so that a load never
    // touches four bytes a pixel of the whole photo for it.
    bool fullImagePending = false;
    Strip strip;
    int wheelTurned = 0;  // the turn in one direction not yet a whole notch (kWheelNotch)
    // The pointer's last position on the client area; -1 before the pointer was seen.
    int pointerX = -1;
    int pointerY = -1;
    // The note drawn over the frame, as last handed to the window system; and whether it is the
    // one-time hint about the strip, which the first input or its timer takes away.
    FrameNote note;
    bool hintOnFrame = false;

    int clientWidth() const { return clientRect.right; }
    int clientHeight() const { return clientRect.bottom; }
};

}  // namespace glimmora
