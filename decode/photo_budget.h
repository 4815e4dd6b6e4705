#pragma once
// How much memory one photo may take, decided from its header before any large buffer is made.
//
// A shown photo holds its rows, the turned copy that Rotate makes, and the photo-sized 32-bit
// surface of the full-size view; while a JPEG that needs several passes (progressive, or colours
// sent in separate scans) is decoded, the library also keeps every coefficient of the picture
// until the rows are done. A header is a few bytes and may claim any size, so the size it claims
// is weighed against the memory the machine has before the rows are asked for.
#include <cstdint>

namespace glimmora {

// The most one photo may take on any machine: 4 GiB, the rows, turned copy and surface of a
// 20000 x 20000 photo. Every step to a photo that was not decoded ahead, and every reload of one
// whose file has changed, decodes it whole on the window's thread; past this size one such decode
// takes several seconds, during which the window answers nothing.
inline constexpr std::uint64_t kMostPhotoBytes = std::uint64_t(4) << 30;

// A photo decoded ahead of the user is weighed the same way, with its file's bytes, against what
// the machine has beside the photo shown (decode_ahead.cpp); one that does not fit is not decoded
// ahead.
//
// The budget of one photo's load: half of the memory the viewer can still take (os::availableMemory:
// the machine's, within the limits set on the process; the rest is the desktop's), and never more
// than kMostPhotoBytes. `available` 0 means unknown: the cap alone.
std::uint64_t photoMemoryBudget(std::uint64_t available);

// What a photo of width x height pixels whose rows take `rowBytes` holds once shown: its rows, the
// turned copy and the full-size surface; `decoderBytes` is what the decoder keeps besides the rows
// while they are made, given back before the copy and the surface exist.
std::uint64_t shownPhotoBytes(std::uint64_t rowBytes, std::uint64_t width, std::uint64_t height,
                              std::uint64_t decoderBytes = 0);

}  // namespace glimmora
