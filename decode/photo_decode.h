#pragma once
// Decoding a photo file's bytes by the kind they are, whatever its name: JPEG and bitmaps through
// their own readers, every other kind through its library (photo_decoder.h). The loader and the
// photo decoded ahead both decode through here.
#include <atomic>
#include <cstdint>
#include <string>

#include "base/decoded_photo.h"
#include "base/page_buffer.h"
#include "base/rows_stream.h"

namespace glimmora {

enum class LoadOutcome {
    Loaded,    // the record describes the new photo
    NotShown,  // the photo cannot be shown (`failure` says why): the record holds no rows
    TooBig,    // past the memory budget or a library's limits (`failure` says why): no rows
    Ending,    // a JPEG that cannot be decoded: the viewer ends
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::NotShown;
    // Why the photo is not shown, one short sentence for the screen ("The file is empty."); for
    // Ending, the JPEG library's reason.
    std::string failure;
    // A photo shown as far as its file goes: why the rest is missing, for a line on standard
    // error. Set by the decode that made the rows, not by a reload that takes them over.
    std::string partial;
};

// The sentence for bytes of no kind the viewer reads.
extern const char* const kNotAPhotoText;

// Decodes photo.bytes() into photo's rows, upright as the EXIF orientation says, within `budget`
// bytes (photo_budget.h), and marks them the whole decode of those bytes; records where the
// caption's EXIF block lies and the file's colour signals. `spare`, the previous photo's rows, may
// lend a JPEG its pages. `cancel`, when given, stops the decode soon after it is raised (the photo
// ahead given up): NotShown. Any outcome but Loaded leaves no rows.
// `stream`, when given, shows a JPEG's rows as they are written (jpeg_decoder.h).
LoadResult decodePhoto(DecodedPhoto& photo, std::uint64_t budget, PageBuffer spare,
                       const std::atomic<bool>* cancel = nullptr, std::atomic<float>* progress = nullptr,
                       RowsStream* stream = nullptr);

}  // namespace glimmora
