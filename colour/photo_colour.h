#pragma once
// The colour engine as the viewer uses it: one engine for the run, the screen's profile given to
// it as the window system reads it, and each photo's transform resolved from its colour fields.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/decoded_photo.h"
#include "base/screen_colour.h"
#include "colour/colour_engine.h"

namespace glimmora {

// The viewer's engine, made on the first call (for an sRGB screen until one is given). Window's
// thread only; the engine itself may then be used from any thread.
std::shared_ptr<ColourEngine> viewerColourEngine(ScreenColour& colour);

// Takes the screen's profile as just read from the window system. True when it differs from the
// one taken before: the engine then converts to the new one (an unusable profile counts as
// sRGB), and every photo's transform must be resolved again.
bool takeScreenProfile(ScreenColour& colour, std::vector<std::uint8_t> icc);

// Sets `colour.transform` for its profile and channels on the engine's screen: a lookup when the
// engine made it before (for this photo decoded ahead, or another with the same profile).
void resolvePhotoTransform(ColourEngine& engine, PhotoColour& colour);

}  // namespace glimmora
