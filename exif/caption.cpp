#include "exif/caption.h"

namespace glimmora {

// Not yet built: the caption stays 247 spaces until the EXIF reader arrives.
void buildCaption(ViewerState& s) { s.captionText[kCaptionLength] = '\0'; }

}  // namespace glimmora
