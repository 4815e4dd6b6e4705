#pragma once
// Colour signalled without an ICC profile, made into one so that the engine takes every photo's
// colours the same way (by profile bytes): PNG's gAMA and cHRM chunks, and the coding-independent
// code points (CICP: HEIF/AVIF "nclx", JPEG XL, PNG cICP) of the common primaries and curves.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/colour_signals.h"

namespace glimmora {

// White point and the three primaries as CIE xy chromaticities.
struct Chromaticities {
    double whiteX = 0, whiteY = 0;
    double redX = 0, redY = 0;
    double greenX = 0, greenY = 0;
    double blueX = 0, blueY = 0;
};

// An RGB profile whose curve is value = light ^ encodingGamma for every channel (PNG's gAMA:
// 0.45455 for the usual 1/2.2), with the given primaries, or sRGB's when there are none. Empty for
// a gamma that is not a positive finite number up to 10, or primaries that make no RGB space.
std::vector<std::uint8_t> profileFromGamma(double encodingGamma, const std::optional<Chromaticities>& primaries);

// The profile of CICP colour primaries and transfer characteristics (ITU-T H.273): primaries 1
// (BT.709/sRGB), 9 (BT.2020), 11 (DCI-P3), 12 (Display P3); transfer 1, 6, 14 and 15 (BT.709's
// curve), 4 (gamma 2.2), 5 (gamma 2.8), 8 (linear), 13 (sRGB). Empty for any other pair (the
// photo is then shown as sRGB), also for PQ (16) and HLG (18), which need tone mapping.
std::vector<std::uint8_t> profileFromCicp(int primaries, int transfer);

// The profile a decoded file's colour signals mean, in the order a reader of each container
// honours them: an embedded ICC profile; PNG's sRGB chunk (sRGB: empty); HEIF's nclx code points;
// PNG's gAMA, with cHRM's primaries when present. Empty for sRGB and for signals no profile can
// be made of.
std::vector<std::uint8_t> profileFromSignals(const ColourSignals& file);

}  // namespace glimmora
