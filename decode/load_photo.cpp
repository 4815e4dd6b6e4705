#include "decode/load_photo.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "decode/bitmap_reader.h"
#include "decode/jpeg_decoder.h"
#include "decode/photo_budget.h"
#include "decode/sniff.h"
#include "exif/caption.h"
#include "base/os.h"

namespace glimmora {
namespace {

constexpr const char* kNotAPhoto = "That's not a jpeg or bitmap file";
constexpr const char* kCannotDecode = "was too big\nor it wasn't a JPEG file";

// Reads the whole file into fileBytes; false when there is nothing to show (no such file, an
// empty one, one too large for the 32-bit size, or no buffer for it).
bool readWholeFile(ViewerState& s, const char* name) {
    os::File file = os::openForReading(name);
    if (!file) return false;
    const std::int64_t size = os::fileSize(file);
    if (size <= 0 || size > std::int64_t(UINT32_MAX)) return false;
    s.fileBytes = PageBuffer::allocate(std::size_t(size));
    if (!s.fileBytes) return false;
    // A file that shrank meanwhile is taken as what could be read.
    s.fileSize = std::uint32_t(os::readBytes(file, s.fileBytes.data(), std::size_t(size)));
    return s.fileSize != 0;
}

LoadOutcome notAPhoto(ViewerState& s, WindowSystem& ws) {
    ws.messageBox(s.mainWindow, kNotAPhoto, nullptr);
    return LoadOutcome::Stopped;
}

// The memory this load may take: the machine's as it is now, counting the previous photo's rows,
// which are about to go, as free.
std::uint64_t loadBudget(const PageBuffer& spare) { return photoMemoryBudget(os::availableMemory() + spare.size()); }

LoadOutcome loadJpeg(ViewerState& s, WindowSystem& ws, PageBuffer spare) {
    std::fill_n(s.captionText.begin(), kCaptionLength, ' ');
    s.captionText[kCaptionLength] = '\0';
    buildCaption(s);
    const std::uint64_t budget = loadBudget(spare);
    if (decodeJpeg(s, budget, std::move(spare))) return LoadOutcome::Loaded;
    ws.messageBox(s.mainWindow, kCannotDecode, s.startPath.data());
    ws.destroyWindow(s.mainWindow);
    return LoadOutcome::Ending;
}

LoadOutcome loadBitmap(ViewerState& s, WindowSystem& ws) {
    std::optional<BitmapImage> image = readBitmap(s.fileBytes.bytes().first(s.fileSize), loadBudget({}));
    if (!image) return notAPhoto(s, ws);
    std::memcpy(s.bmpFileHeader.data(), s.fileBytes.data(), s.bmpFileHeader.size());
    // What the file really holds, not what its header states; held to the fields' range.
    auto clamped = [](std::uint32_t n) { return int(std::min<std::uint32_t>(n, INT32_MAX)); };
    s.bmpHeaderBytes = clamped(image->pixelOffset - 14);
    s.bmpPixelBytes = clamped(s.fileSize - image->pixelOffset);
    s.bitmapInfo.header = image->header;
    s.bitmapInfo.colour = {};
    s.pixels = std::move(image->pixels);
    s.imageWidth = image->width;
    s.imageHeight = image->height;
    s.imageByteSize = image->byteSize;
    return LoadOutcome::Loaded;
}

}  // namespace

LoadOutcome loadCurrentPhoto(ViewerState& s, WindowSystem& ws) {
    s.reloadPending = 0;
    s.fileBytes.release();
    // The rows are given up like every other buffer; a JPEG of about the same size may reuse
    // their pages (see decodeJpeg), every other outcome releases them at once.
    PageBuffer spare = std::move(s.pixels);
    s.rotatedPixels.release();
    s.frameSurface.release();
    s.fullImageSurface.release();
    s.captionText[0] = '\0';
    s.fileSize = 0;

    if (s.currentIndex < 0 || s.currentIndex >= s.photoCount) return LoadOutcome::NothingLoaded;
    if (!readWholeFile(s, s.photoNames[std::size_t(s.currentIndex)].data())) {
        s.fileBytes.release();
        s.fileSize = 0;
        return LoadOutcome::NothingLoaded;
    }
    const PhotoKind kind = sniffPhoto(s.fileBytes.bytes().first(s.fileSize));
    if (kind != PhotoKind::Jpeg) spare.release();
    switch (kind) {
        case PhotoKind::Jpeg:
            return loadJpeg(s, ws, std::move(spare));
        case PhotoKind::Bitmap:
            return loadBitmap(s, ws);
        case PhotoKind::Neither:
            break;
    }
    return notAPhoto(s, ws);
}

}  // namespace glimmora
