#include "display/layout.h"

namespace glimmora {

ViewLayout computeViewLayout(const LayoutInput&) { return {}; }
void applyViewLayout(ViewerState&) {}

}  // namespace glimmora
