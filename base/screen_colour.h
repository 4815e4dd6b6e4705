#pragma once
// The viewer's colour management: the engine that converts photos' colours into the screen's, and
// the screen's profile as the window system last gave it. colour/photo_colour.h makes the engine
// and sets its screen; shell/ reads the profile at window creation and when the display changes.
#include <cstdint>
#include <memory>
#include <vector>

namespace glimmora {

struct ColourEngine;  // colour/colour_engine.h

struct ScreenColour {
    // Made when first needed (the start photo is decoded before the window exists) and kept for
    // the run; the worker's job holds it too while it resolves a photo's transform.
    std::shared_ptr<ColourEngine> engine;
    // The screen's ICC profile as last read; empty while none is published (the screen is sRGB).
    std::vector<std::uint8_t> screenIcc;
};

}  // namespace glimmora
