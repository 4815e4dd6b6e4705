#include "controls/menu_bar.h"

namespace glimmora {

void handleMouseMove(ViewerState&, WindowSystem&, std::intptr_t) {}
void createMenuBar(ViewerState&, WindowSystem&) {}
void removeMenuBar(ViewerState&, WindowSystem&) {}
std::intptr_t menuBarProc(ViewerState&, WindowSystem&, WindowHandle, Msg, std::uintptr_t, std::intptr_t) { return 0; }

}  // namespace glimmora
