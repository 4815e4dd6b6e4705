#pragma once
// The main window's procedure: the routing of every message it receives, and the start-up,
// shutdown and client-size handling that belong to the window itself.
#include <cstdint>
#include <string_view>

#include "base/viewer_state.h"
#include "base/window_system.h"

namespace glimmora {

std::intptr_t mainWindowProc(ViewerState& state, WindowSystem& ws, WindowHandle window, Msg message,
                             std::uintptr_t wParam, std::intptr_t lParam);

// The platform's default handling: Close and Alt+F4 destroy the window; everything else does nothing.
std::intptr_t defaultWindowProc(WindowSystem& ws, WindowHandle window, Msg message, std::uintptr_t wParam,
                                std::intptr_t lParam);

// Copies the command line into startPath with every quote character dropped. False, with
// startPath left empty, when the path does not fit its buffer.
bool copyCommandLine(ViewerState& state, std::string_view commandLine);

// Starts reading and decoding the photo the command line names on the worker, so that it runs
// while the window system starts; the first paint takes the result when the bytes it reads itself
// are the same. Nothing when the command line is empty.
void startReadingStartPhoto(ViewerState& state);

// Creates the main window (which runs the start-up), shows it and runs the message loop; returns
// the process's exit code.
int runViewer(ViewerState& state, WindowSystem& ws);

}  // namespace glimmora
