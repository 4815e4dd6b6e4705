#pragma once
// Telling the kind of a photo file by its first bytes, never by its name.
#include <cstdint>
#include <span>

namespace glimmora {

enum class PhotoKind { Jpeg, Bitmap, Neither };

// FF D8 FF is a JPEG, tested first; "BM" a bitmap. Bytes past the end of a short file read as 0.
PhotoKind sniffPhoto(std::span<const std::uint8_t> bytes);

}  // namespace glimmora
