#include "controls/menu_bar.h"

namespace glimmora {
namespace {

const char* fillButtonLabel(const ViewerState& s) { return s.fillScreen ? "Full Photo" : "Fill Screen"; }

}  // namespace

void handleMouseMove(ViewerState& s, WindowSystem& ws, std::intptr_t lParam) {
    unsigned y = hiWord(lParam);
    if (!s.menuBarShown && y < kMenuBarHeight) createMenuBar(s, ws);
    else if (s.menuBarShown && y >= kMenuBarHeight) removeMenuBar(s, ws);
}

void createMenuBar(ViewerState& s, WindowSystem& ws) {
    int width = s.clientWidth();
    s.menuBarWindow = ws.createStatic(s.mainWindow, 0, 0, width, kMenuBarHeight, kMenuBarId);

    // Edge to edge, from 390 pixels left of the right edge to the edge itself.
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
    for (const Button& b : buttons)
        s.*b.field = ws.createButton(s.menuBarWindow, b.label, width - b.fromRight, 3, b.width, 20, kMenuButtonId);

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
