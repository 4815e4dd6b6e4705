#include "decode/photo_budget.h"

#include <algorithm>

namespace glimmora {

std::uint64_t photoMemoryBudget(std::uint64_t available) {
    if (available == 0) return kMostPhotoBytes;
    return std::min(available / 2, kMostPhotoBytes);
}

std::uint64_t shownPhotoBytes(std::uint64_t rowBytes, std::uint64_t width, std::uint64_t height,
                              std::uint64_t decoderBytes) {
    // Callers weigh only rows that fit 32-bit sizes, at two bytes a pixel or more: no product wraps.
    const std::uint64_t surfaceBytes = width * height * 4;
    return rowBytes + std::max(decoderBytes, rowBytes + surfaceBytes);
}

}  // namespace glimmora
