#include "colour/photo_colour.h"

#include <utility>

namespace glimmora {

std::shared_ptr<ColourEngine> viewerColourEngine(ScreenColour& colour) {
    if (!colour.engine) colour.engine = std::shared_ptr<ColourEngine>(makeColourEngine());
    return colour.engine;
}

bool takeScreenProfile(ScreenColour& colour, std::vector<std::uint8_t> icc) {
    ColourEngine& engine = *viewerColourEngine(colour);
    if (icc == colour.screenIcc) return false;
    setScreenProfile(engine, icc);
    colour.screenIcc = std::move(icc);
    return true;
}

void resolvePhotoTransform(ColourEngine& engine, PhotoColour& colour) {
    colour.transform = transformForPhoto(engine, colour.icc, colour.channels);
}

}  // namespace glimmora
