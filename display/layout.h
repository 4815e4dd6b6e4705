#pragma once
// Where the photo goes on the screen: fit, Fill Screen and the pan offsets.
#include "base/viewer_state.h"

namespace glimmora {

struct LayoutInput {
    int clientWidth = 0;
    int clientHeight = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    bool fillScreen = false;
    int scrollX = 0;
    int scrollY = 0;
};

enum class StopFlag { None, Up, Down, Left, Right };

struct ViewLayout {
    int destLeft = 0;
    int destTop = 0;
    int destRight = 0;
    int destBottom = 0;
    bool sideBordersSet = false;  // leftBorder and rightBorder
    Rect leftBorder;
    Rect rightBorder;
    bool topBottomBordersSet = false;  // topBorder and bottomBorder
    Rect topBorder;
    Rect bottomBorder;
    StopFlag raise = StopFlag::None;
};

// A pure function of its inputs: the destination rectangle, the border pairs that are set and at
// most one stop flag to raise.
ViewLayout computeViewLayout(const LayoutInput& input);

// The shown photo's size on the screen at 100%: its rows' size, width and height traded by an
// odd number of quarter turns.
int shownPhotoWidth(const ViewerState& state);
int shownPhotoHeight(const ViewerState& state);

// Runs the layout for the shown photo and stores the result in the view's placement (pairs not
// set keep their values; a raised flag is set, no flag is lowered).
void applyViewLayout(ViewerState& state);

}  // namespace glimmora
