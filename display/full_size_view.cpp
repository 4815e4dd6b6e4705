#include "display/full_size_view.h"

namespace glimmora {

void startFullSizeView(ViewerState&, WindowSystem&, int, int) {}
void endFullSizeView(ViewerState&, WindowSystem&) {}

}  // namespace glimmora
