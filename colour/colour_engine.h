#pragma once
// Colour management: a photo's colours, as its embedded ICC profile says they are meant, converted
// to the screen's (its own profile where the desktop publishes one, else sRGB), through lcms2.
// A photo without a profile is taken as sRGB. Made once per profile and kept: a few transforms,
// found again by the profile's bytes. Safe to use from the window's thread and the worker at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/decoded_photo.h"
#include "colour/colour_transform.h"

namespace glimmora {

// Transforms kept at once; the one used longest ago makes room for a new one.
inline constexpr std::size_t kColourCacheSize = 8;

struct ColourEngine;
struct ColourEngineDeleter {
    void operator()(ColourEngine* engine) const;
};
using ColourEngineHandle = std::unique_ptr<ColourEngine, ColourEngineDeleter>;

// An engine for an sRGB screen.
ColourEngineHandle makeColourEngine();

// The screen's own profile (the desktop's ICC bytes; empty for sRGB). A profile that lcms2
// cannot open, or that is not an RGB display-like profile, counts as sRGB. A screen other than
// the previous one drops every transform kept (each was made for that one); the same one keeps
// them. False when `icc` was not empty but unusable.
bool setScreenProfile(ColourEngine& engine, std::span<const std::uint8_t> icc);

// The transform from a photo's embedded profile (`icc`, empty for none) to the screen; null when
// the photo's rows are to be shown as they are. A photo with no profile, or with one that lcms2
// cannot open or that does not fit its rows (a CMYK or Lab profile, a grey profile on colour rows,
// a device link...), is taken as sRGB: null on an sRGB screen, sRGB to the screen's profile
// otherwise. Null also for a profile whose conversion moves no sample colour by two 8-bit levels
// or more (sRGB profiles on an sRGB screen, the screen's own profile), so that such photos stay
// exact to the byte. The result stays valid while held, also after the engine drops it.
std::shared_ptr<const ColourTransform> transformForPhoto(ColourEngine& engine, std::span<const std::uint8_t> icc,
                                                         PhotoChannels channels);

// How many transforms were made since the engine was (and not found again): for tests and the
// benchmark.
int transformsMade(const ColourEngine& engine);

}  // namespace glimmora
