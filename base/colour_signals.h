#pragma once
// Colour as a photo file signals it, kept with the decoded photo for colour management. Each part
// is absent unless the file holds it.
#include <cstdint>
#include <vector>

namespace glimmora {

struct ColourSignals {
    std::vector<std::uint8_t> iccProfile;  // the embedded ICC profile's bytes
    // PNG's own chunks: sRGB's rendering intent (-1 without the chunk), gAMA and cHRM as stored
    // (times 100000; 0 without the chunk).
    int srgbIntent = -1;
    std::uint32_t gamma = 0;
    bool hasChromaticities = false;
    std::uint32_t whiteX = 0, whiteY = 0, redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0, blueY = 0;
    // HEIF and AVIF's nclx: code points of ITU-T H.273.
    bool hasNclx = false;
    std::uint16_t colourPrimaries = 0;
    std::uint16_t transferCharacteristics = 0;
    std::uint16_t matrixCoefficients = 0;
    bool fullRange = false;
};

}  // namespace glimmora
