#include "decode/load_photo.h"

namespace glimmora {

// Not yet built: decoding arrives with the photo loader.
LoadOutcome loadCurrentPhoto(ViewerState& s, WindowSystem&) {
    s.reloadPending = 0;
    return LoadOutcome::NothingLoaded;
}

}  // namespace glimmora
