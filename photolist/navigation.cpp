#include "photolist/navigation.h"

namespace glimmora {

// Not yet built: navigation and deletion arrive with the controls.
void resetScrollState(ViewerState&) {}
void showPhoto(ViewerState&, WindowSystem&) {}
void nextPhoto(ViewerState&, WindowSystem&) {}
void previousPhoto(ViewerState&, WindowSystem&) {}
void firstPhoto(ViewerState&, WindowSystem&) {}
void lastPhoto(ViewerState&, WindowSystem&) {}
void deleteCurrentPhoto(ViewerState&, WindowSystem&) {}

}  // namespace glimmora
