#pragma once
// Reading the current photo into the shown photo's record.
#include <cstdint>
#include <optional>
#include <string>

#include "base/viewer_state.h"
#include "decode/photo_decode.h"

namespace glimmora {

// Reads the current photo's file and makes state.shown its photo: the decode taken over from the
// photo decoded ahead or from the previous load when the bytes just read are the very bytes it
// came from, a new decode of the kind the bytes are otherwise. Every outcome but Loaded leaves
// state.shown without rows, so that nothing of the previous photo stays on screen. Shows nothing:
// the repaint (shell/repaint.cpp) says what went wrong.
LoadResult loadPhoto(ViewerState& state);

// What a load leaves to decode: state.shown holds the bytes read, and decodePhoto gets this budget
// and these spare pages.
struct DecodeLeft {
    std::uint64_t budget = 0;
    PageBuffer spare;
};

// loadPhoto up to the decode: the result when nothing is left to decode (the bytes read are those
// of a decode at hand, or there were none), or nothing with `left` set.
std::optional<LoadResult> readPhotoToLoad(ViewerState& state, DecodeLeft& left);

}  // namespace glimmora
