#include "display/layout.h"

#include <cstdint>

namespace glimmora {
namespace {

// Division by two truncating toward zero, which C++ guarantees: half(-7) is -3.
int half(int value) { return value / 2; }

// a * b / c with the product formed first. The product is taken in 64 bits so that photos beyond
// the sizes a JPEG can have cannot overflow; an empty divisor (a zero-sized screen and photo)
// scales to nothing.
int scaled(int a, int b, int c) {
    if (c == 0) return 0;
    return static_cast<int>(std::int64_t(a) * std::int64_t(b) / std::int64_t(c));
}

enum class Case { Centre, FitToWidth, FitToHeight, CoverWidth, CoverHeight };

Case chooseCase(const LayoutInput& in) {
    const int cw = in.clientWidth, ch = in.clientHeight, w = in.imageWidth, h = in.imageHeight;
    if (ch > h) return cw >= w ? Case::Centre : Case::FitToWidth;
    if (cw > w) return Case::FitToHeight;
    bool atLeastAsTall = std::int64_t(w) * ch <= std::int64_t(h) * cw;
    if (atLeastAsTall) return in.fillScreen ? Case::CoverWidth : Case::FitToHeight;
    return in.fillScreen ? Case::CoverHeight : Case::FitToWidth;
}

}  // namespace

ViewLayout computeViewLayout(const LayoutInput& in) {
    const int cw = in.clientWidth, ch = in.clientHeight, w = in.imageWidth, h = in.imageHeight;
    ViewLayout out;
    const Case which = chooseCase(in);
    switch (which) {
    case Case::Centre:
        // Right and bottom mirror left and top: an odd excess stretches the photo by one pixel.
        out.destLeft = half(cw - w);
        out.destTop = half(ch - h);
        out.destRight = cw - out.destLeft;
        out.destBottom = ch - out.destTop;
        break;
    case Case::FitToWidth:
    case Case::CoverWidth: {
        int scaledHeight = scaled(h, cw, w);
        out.destLeft = 0;
        out.destTop = half(ch - scaledHeight) + (which == Case::CoverWidth ? in.scrollY : 0);
        out.destRight = cw;
        out.destBottom = out.destTop + scaledHeight;
        break;
    }
    case Case::FitToHeight:
    case Case::CoverHeight: {
        int scaledWidth = scaled(w, ch, h);
        out.destLeft = half(cw - scaledWidth) + (which == Case::CoverHeight ? in.scrollX : 0);
        out.destTop = 0;
        out.destRight = out.destLeft + scaledWidth;
        out.destBottom = ch;
        break;
    }
    }

    // The pan stops only where an edge lands exactly on the screen's edge (vertically), or once
    // the photo has moved past the shifted screen edge (horizontally).
    if (which == Case::CoverWidth) {
        if (out.destBottom == ch) out.raise = StopFlag::Down;
        else if (out.destTop == 0) out.raise = StopFlag::Up;
    } else if (which == Case::CoverHeight) {
        if (out.destLeft > 0 - in.scrollX) out.raise = StopFlag::Left;
        else if (out.destRight < cw - in.scrollX) out.raise = StopFlag::Right;
    }

    if (out.destLeft != 0) {
        out.sideBordersSet = true;
        out.leftBorder = Rect{0, 0, out.destLeft, ch};
        out.rightBorder = Rect{cw - out.destLeft, 0, cw, ch};  // the mirror of the left border
    }
    if (out.destTop != 0) {
        out.topBottomBordersSet = true;
        out.topBorder = Rect{0, 0, cw, out.destTop};
        out.bottomBorder = Rect{0, out.destBottom, cw, ch};
    }
    return out;
}

int shownPhotoWidth(const ViewerState& s) { return s.view.quarterTurns % 2 ? s.shown.height : s.shown.width; }
int shownPhotoHeight(const ViewerState& s) { return s.view.quarterTurns % 2 ? s.shown.width : s.shown.height; }

void applyViewLayout(ViewerState& s) {
    View& v = s.view;
    LayoutInput in{s.window.clientWidth(), s.window.clientHeight(), shownPhotoWidth(s), shownPhotoHeight(s),
                   v.fillScreen,           v.pan.scrollX,           v.pan.scrollY};
    ViewLayout layout = computeViewLayout(in);
    Placement& p = v.placement;
    p.destLeft = layout.destLeft;
    p.destTop = layout.destTop;
    p.destRight = layout.destRight;
    p.destBottom = layout.destBottom;
    if (layout.sideBordersSet) {
        p.leftBorder = layout.leftBorder;
        p.rightBorder = layout.rightBorder;
    }
    if (layout.topBottomBordersSet) {
        p.topBorder = layout.topBorder;
        p.bottomBorder = layout.bottomBorder;
    }
    switch (layout.raise) {
    case StopFlag::Up: v.pan.stopUp = true; break;
    case StopFlag::Down: v.pan.stopDown = true; break;
    case StopFlag::Left: v.pan.stopLeft = true; break;
    case StopFlag::Right: v.pan.stopRight = true; break;
    case StopFlag::None: break;
    }
}

}  // namespace glimmora
