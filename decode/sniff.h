#pragma once
// Telling the kind of a photo file by its first bytes, never by its name.
#include <cstdint>
#include <span>

namespace glimmora {

enum class PhotoKind { Jpeg, Bitmap, Png, Webp, Gif, Tiff, Heif, Avif, Jxl, Neither };

// FF D8 FF is a JPEG, tested first; "BM" a bitmap. Then each kind's signature: PNG's eight
// bytes; "RIFF", a size and "WEBP"; "GIF87a" or "GIF89a"; TIFF's "II*\0" or "MM\0*" (and
// BigTIFF's "II+\0", "MM\0+"); an ISO base media file whose "ftyp" box names a HEIF brand (heic,
// heix, hevc, hevx, heim, heis, hevm, hevs, mif1, msf1) or an AVIF one (avif, avis), its major
// brand first, then its compatible brands, the first known one deciding (AVIF's files name mif1
// too, so a codec's brand wins over the generic ones); JPEG XL's bare codestream FF 0A or its
// container's 12-byte box. Bytes past the end of a short file read as 0.
PhotoKind sniffPhoto(std::span<const std::uint8_t> bytes);

// The kind as messages name it ("PNG", "JPEG XL").
const char* photoKindName(PhotoKind kind);

}  // namespace glimmora
