#pragma once
// How the shown photo is placed: the modes the commands toggle, the pan, the full-size view and
// the layout's result. controls/ changes the modes and the pan; display/ lays the photo out
// (display/layout.cpp raises the stop flags) and runs the full-size view.
namespace glimmora {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The pan offsets of Fill Screen mode and the flags that stop a pan at an edge. Only the layout
// raises a flag; navigation resets the whole pan state.
struct PanState {
    int scrollX = 0;
    int scrollY = 0;
    bool stopUp = false;
    bool stopDown = false;
    bool stopLeft = false;
    bool stopRight = false;
};

// Where the layout put the photo: the destination rectangle and the border pairs. A pair that a
// layout does not set keeps the rectangles of an earlier one.
struct Placement {
    int destLeft = 0;
    int destTop = 0;
    int destRight = 0;
    int destBottom = 0;
    Rect leftBorder;
    Rect rightBorder;
    Rect topBorder;
    Rect bottomBorder;
};

// A zoom past the layout (display/zoom.cpp): the photo drawn `width` x `height` screen pixels
// large with its top left corner at (left, top) of the screen. Each step is 1.5 times the size the
// layout gave the photo (baseWidth x baseHeight), up to 8 times the photo's own pixels; 0 steps is
// no zoom, the layout's fit or Fill Screen.
struct Zoom {
    int steps = 0;
    int baseWidth = 0;
    int baseHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // A left-button drag in progress: the pointer's last position.
    bool dragging = false;
    int dragX = 0;
    int dragY = 0;

    bool active() const { return steps > 0; }
};

struct View {
    bool fillScreen = false;
    bool rotated = false;  // the photo is shown turned by 180 degrees
    // Quarter turns clockwise on top of the orientation and Rotate, 0 to 3: the photo's width and
    // height trade places for an odd number.
    int quarterTurns = 0;
    Zoom zoom;
    PanState pan;
    bool fullSizeView = false;  // between a press of the left button and its release
    int fullViewX = 0;          // the full-size view's origin on the photo
    int fullViewY = 0;
    Placement placement;
};

}  // namespace glimmora
