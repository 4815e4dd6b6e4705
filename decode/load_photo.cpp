#include "decode/load_photo.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>

#include "decode/bitmap_reader.h"
#include "decode/decode_ahead.h"
#include "decode/file_bytes.h"
#include "decode/jpeg_decoder.h"
#include "decode/kept_decode.h"
#include "decode/photo_budget.h"
#include "decode/sniff.h"
#include "decode/upright.h"
#include "exif/caption.h"
#include "exif/orientation.h"
#include "exif/tiff_bytes.h"
#include "base/os.h"

namespace glimmora {
namespace {

constexpr const char* kNotAPhoto = "That's not a jpeg or bitmap file";
constexpr const char* kCannotDecode = "was too big\nor it wasn't a JPEG file";

LoadOutcome notAPhoto(ViewerState& s, WindowSystem& ws) {
    ws.messageBox(s.mainWindow, kNotAPhoto, nullptr);
    return LoadOutcome::Stopped;
}

// The current photo's path as the user would find it: the folder being viewed and the name.
std::string currentPath(const ViewerState& s) {
    const char* name = s.photoNames[std::size_t(s.currentIndex)].data();
    std::array<char, kPathSize + kNameSize> path{};
    if (s.currentFolder[0] == '\0' || !os::joinPath(path, s.currentFolder.data(), name)) return name;
    return path.data();
}

// The memory this load may take: the machine's as it is now, counting the previous photo's rows,
// which are about to go, as free.
std::uint64_t loadBudget(const PageBuffer& spare) { return photoMemoryBudget(os::availableMemory() + spare.size()); }

// `same`, when given, is a decode of the very bytes just read: it stands for the decode. `kept`
// and `ahead` hold what else the load had (the previous load's decode, the one decoded ahead).
// The caption comes from the bytes as always.
LoadOutcome loadJpeg(ViewerState& s, WindowSystem& ws, PageBuffer spare, KeptDecode* same, KeptDecode& kept,
                     KeptDecode& ahead) {
    std::fill_n(s.captionText.begin(), kCaptionLength, ' ');
    s.captionText[kCaptionLength] = '\0';
    buildCaption(s);
    if (same && same->decoded) {
        takeDecode(s, *same);
        return LoadOutcome::Loaded;
    }
    // Replaced on disk: the kept rows lend their pages like the previous photo's.
    if (!spare && kept.decoded) spare = std::move(kept.image.pixels);
    kept = {};
    ahead = {};
    std::string failure;
    const std::uint64_t budget = loadBudget(spare);
    if (decodeJpeg(s, budget, std::move(spare), &failure)) {
        // Shown as the camera was held; Rotate then turns this upright picture.
        standUpright(s, readOrientation(loadedFileBytes(s)));
        s.pixelsFromFileBytes = 1;
        return LoadOutcome::Loaded;
    }
    // The viewer ends after the box: a script running it learns which file failed and why.
    s.exitCode = 1;
    os::printErrorLine("glimmora: " + currentPath(s) + ": cannot show this JPEG: " + failure);
    ws.messageBox(s.mainWindow, kCannotDecode, s.startPath.data());
    ws.destroyWindow(s.mainWindow);
    return LoadOutcome::Ending;
}

LoadOutcome loadBitmap(ViewerState& s, WindowSystem& ws) {
    std::optional<BitmapImage> image = readBitmap(s.fileBytes.bytes().first(s.fileSize), loadBudget({}));
    if (!image) return notAPhoto(s, ws);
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
    // The shown photo's bytes and decoded pixels are given up like every other buffer, but held
    // until the new bytes are read: identical bytes take the pixels again instead of a decode.
    KeptDecode kept = keepCurrentDecode(s);
    // Otherwise a JPEG of about the same size may reuse the rows' pages (see decodeJpeg), every
    // other outcome releases them at once.
    PageBuffer spare = std::move(s.pixels);
    s.rotatedPixels.release();
    s.frameSurface.release();
    s.fullImageSurface.release();
    s.fullImagePending = 0;
    s.captionText[0] = '\0';
    s.fileSize = 0;
    // Before the file is opened, so that the worker has closed it (on Windows a file open
    // elsewhere cannot be opened here).
    KeptDecode ahead = settleDecodeAhead(s);

    if (s.currentIndex < 0 || s.currentIndex >= s.photoCount) return LoadOutcome::NothingLoaded;
    // The bytes this photo most likely has: those decoded ahead for it, else the previous load's.
    KeptDecode& known = ahead.fileBytes ? ahead : kept;
    bool sameAsKnown = false;
    if (!readWholeFile(s.photoNames[std::size_t(s.currentIndex)].data(), s.fileBytes, s.fileSize, &known.fileBytes,
                       known.fileSize, &sameAsKnown)) {
        s.fileBytes.release();
        s.fileSize = 0;
        return LoadOutcome::NothingLoaded;
    }
    const PhotoKind kind = sniffPhoto(s.fileBytes.bytes().first(s.fileSize));
    if (kind != PhotoKind::Jpeg) spare.release();
    switch (kind) {
        case PhotoKind::Jpeg:
            return loadJpeg(s, ws, std::move(spare), sameAsKnown ? &known : nullptr, kept, ahead);
        case PhotoKind::Bitmap:
            kept = {};
            ahead = {};
            return loadBitmap(s, ws);
        case PhotoKind::Neither:
            break;
    }
    kept = {};
    ahead = {};
    return notAPhoto(s, ws);
}

}  // namespace glimmora
