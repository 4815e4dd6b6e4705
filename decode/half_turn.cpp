#include "decode/half_turn.h"

namespace glimmora {

void makeTurnedCopy(ViewerState&) {}

}  // namespace glimmora
