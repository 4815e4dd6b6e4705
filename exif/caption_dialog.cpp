#include "exif/caption_dialog.h"

namespace glimmora {

std::intptr_t captionFieldDialogProc(ViewerState&, DialogControls&, Msg, std::uintptr_t) { return 0; }

}  // namespace glimmora
