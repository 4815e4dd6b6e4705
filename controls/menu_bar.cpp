#include "controls/menu_bar.h"

#include <cmath>

namespace glimmora {
namespace {

const char* fillButtonLabel(const ViewerState& s) { return s.fillScreen ? "Full Photo" : "Fill Screen"; }

}  // namespace

// Edges, not sizes, are scaled, so that controls that meet in logical pixels meet on the screen.
int stripPixels(ViewerState& s, WindowSystem& ws, int logical) {
    double scale = ws.scaleFactor(s.mainWindow);
    if (!(scale > 0)) scale = 1.0;
    return int(std::lround(logical * scale));
}

void handleMouseMove(ViewerState& s, WindowSystem& ws, std::intptr_t lParam) {
    unsigned y = hiWord(lParam);
    const unsigned height = unsigned(stripPixels(s, ws, kMenuBarHeight));
    if (!s.menuBarShown && y < height) createMenuBar(s, ws);
    else if (s.menuBarShown && y >= height) removeMenuBar(s, ws);
}

// The strip and its buttons are laid out in logical pixels, as the text they hold is; placed in
// device pixels at the screen's scale, so that every label fits on a scaled desktop too.
void createMenuBar(ViewerState& s, WindowSystem& ws) {
    int width = s.clientWidth();
    auto px = [&](int logical) { return stripPixels(s, ws, logical); };
    s.menuBarWindow = ws.createStatic(s.mainWindow, 0, 0, width, px(kMenuBarHeight), kMenuBarId);

    // Edge to edge, from 390 logical pixels left of the right edge to the edge itself.
    struct Button {
        WindowHandle ViewerState::*field;
        const char* label;
        int fromRight;
        int width;
    };
    const Button buttons[] = {
        {&ViewerState::fillButton, fillButtonLabel(s), 390, 80},
        {&ViewerState::optionsButton, "Options", 310, 70},
        {&ViewerState::tintorButton, "Tintor", 240, 70},
        {&ViewerState::rotateButton, "Rotate", 170, 70},
        {&ViewerState::helpButton, "Help", 100, 50},
        {&ViewerState::exitButton, "Exit", 50, 50},
    };
    const int top = px(3), bottom = px(23);
    for (const Button& b : buttons) {
        const int left = width - px(b.fromRight), right = width - px(b.fromRight - b.width);
        s.*b.field = ws.createButton(s.menuBarWindow, b.label, left, top, right - left, bottom - top, kMenuButtonId);
    }

    s.menuBarDefaultProc = ws.setWindowProc(
        s.menuBarWindow, [&s, &ws](WindowHandle window, Msg message, std::uintptr_t wParam, std::intptr_t lParam) {
            return menuBarProc(s, ws, window, message, wParam, lParam);
        });
    s.menuBarShown = 1;
    // The repaint gives the strip its text.
    ws.invalidate(s.mainWindow);
    ws.setFocus(s.mainWindow);
}

void removeMenuBar(ViewerState& s, WindowSystem& ws) {
    s.menuBarShown = 0;
    ws.destroyWindow(s.menuBarWindow);
    ws.invalidate(s.mainWindow);
}

std::intptr_t menuBarProc(ViewerState& s, WindowSystem& ws, WindowHandle window, Msg message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
    if (message == Msg::Command) {
        // The sender's handle decides; the identifier, shared by all six, does not.
        auto sender = static_cast<WindowHandle>(lParam);
        if (sender == s.fillButton) {
            fillScreenCommand(s, ws);
        } else if (sender == s.tintorButton) {
            tintorCommand(s, ws);
        } else if (sender == s.optionsButton) {
            optionsCommand(s, ws);
        } else if (sender == s.rotateButton) {
            rotateCommand(s, ws);
            return 0;
        } else if (sender == s.helpButton) {
            helpCommand(s, ws);
        } else if (sender == s.exitButton) {
            exitCommand(s, ws);
        }
    }
    // A copy: the command may have removed the strip, and with it the procedure's owner.
    WindowProc defaultProc = s.menuBarDefaultProc;
    return defaultProc ? defaultProc(window, message, wParam, lParam) : 0;
}

}  // namespace glimmora
