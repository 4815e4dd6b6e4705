#include "decode/decode_ahead.h"

#include <array>
#include <cstring>
#include <utility>

#include "base/os.h"
#include "decode/file_bytes.h"
#include "decode/jpeg_decoder.h"
#include "decode/photo_budget.h"
#include "decode/sniff.h"
#include "decode/upright.h"
#include "exif/orientation.h"

namespace glimmora {
namespace {

// The job, on the worker: reads the file and decodes it as the loader would, into the record's
// own fields. It reads nothing of the state.
void decodeAheadJob(PhotoAhead& a) {
    if (a.cancel.load()) return;
    if (!readWholeFile(a.path.c_str(), a.fileBytes, a.fileSize)) {
        a.fileBytes.release();
        return;
    }
    const std::span<const std::uint8_t> bytes = a.fileBytes.bytes().first(a.fileSize);
    if (sniffPhoto(bytes) != PhotoKind::Jpeg || a.cancel.load()) {
        a.fileBytes.release();
        return;
    }
    // The photo shown holds its memory already: what the machine has now, less these bytes, is
    // what this one may take. Past it the photo is simply not decoded ahead.
    const std::uint64_t budget = photoMemoryBudget(os::availableMemory());
    ++a.decodes;
    if (budget > a.fileSize &&
        decodeJpegImage(bytes, a.jpegInfoHeader, budget - a.fileSize, {}, a.image, nullptr, &a.cancel)) {
        standUpright(a.image, readOrientation(bytes));
        a.decoded = true;
        return;
    }
    // A failure shows nothing now: a step there loads the file itself and fails as it would.
    a.image.pixels.release();
    a.fileBytes.release();
}

std::string_view nameAt(const ViewerState& s, int index) {
    if (index < 0 || index >= s.photoCount || index >= kMaxPhotos) return {};
    const NameBuffer& name = s.photoNames[std::size_t(index)];
    return {name.data(), ::strnlen(name.data(), name.size())};
}

bool aheadNames(const ViewerState& s, int index) {
    const std::string_view name = nameAt(s, index);
    return s.ahead.active && !name.empty() && s.ahead.listGeneration == s.listGeneration && s.ahead.name == name;
}

void post(ViewerState& s) {
    PhotoAhead& a = s.ahead;
    a.cancel.store(false);
    a.fileBytes.release();
    a.fileSize = 0;
    a.image = DecodedImage{};
    a.decoded = false;
    a.jpegInfoHeader = s.jpegInfoHeader;
    a.active = true;
    a.worker.post([&a] { decodeAheadJob(a); });
}

}  // namespace

void dropDecodeAhead(ViewerState& s) {
    PhotoAhead& a = s.ahead;
    if (!a.active) return;
    a.cancel.store(true);
    a.worker.wait();
    a.active = false;
    a.startPhoto = false;
    a.fileBytes.release();
    a.fileSize = 0;
    a.image.pixels.release();
    a.decoded = false;
    a.cancel.store(false);
}

void startDecodeAhead(ViewerState& s) {
    const int target = s.currentIndex + (s.stepDirection < 0 ? -1 : 1);
    const std::string_view name = nameAt(s, target);
    if (s.currentIndex < 0 || name.empty()) {
        // At either end there is nothing ahead.
        dropDecodeAhead(s);
        return;
    }
    if (aheadNames(s, target) && !s.ahead.startPhoto) return;
    dropDecodeAhead(s);

    PhotoAhead& a = s.ahead;
    a.name.assign(name);
    a.listGeneration = s.listGeneration;
    a.startPhoto = false;
    // The worker opens it by its full path: the current directory may change while it reads.
    std::array<char, kPathSize + kNameSize> path{};
    const std::string_view folder(s.currentFolder.data(), ::strnlen(s.currentFolder.data(), kPathSize));
    if (os::isAbsolutePath(folder) && os::joinPath(path, folder, name)) a.path = path.data();
    else a.path.assign(name);
    post(s);
}

void startDecodeAheadOfStartPhoto(ViewerState& s, const char* path) {
    dropDecodeAhead(s);
    PhotoAhead& a = s.ahead;
    // Made absolute now: start-up moves into the photo's folder while the worker may still open it.
    std::string_view given(path, ::strnlen(path, kPathSize));
    std::array<char, kPathSize + kPathSize> full{};
    std::array<char, kPathSize> here{};
    if (given.empty()) return;
    if (!os::isAbsolutePath(given) && os::getCurrentDirectory(here.data(), here.size()) &&
        os::joinPath(full, here.data(), given)) {
        a.path = full.data();
    } else {
        a.path.assign(given);
    }
    a.name.clear();
    a.listGeneration = s.listGeneration;
    a.startPhoto = true;
    post(s);
}

KeptDecode settleDecodeAhead(ViewerState& s) {
    KeptDecode taken;
    PhotoAhead& a = s.ahead;
    if (!a.active) return taken;
    // The start photo stands for whatever the first load opens: the bytes decide.
    if (a.startPhoto || aheadNames(s, s.currentIndex)) {
        a.worker.wait();
        taken.fileBytes = std::move(a.fileBytes);
        taken.fileSize = a.fileSize;
        taken.image = std::move(a.image);
        taken.decoded = a.decoded;
        a.fileSize = 0;
        a.decoded = false;
        a.active = false;
        a.startPhoto = false;
        return taken;
    }
    if (s.currentIndex >= 0 && aheadNames(s, s.currentIndex + (s.stepDirection < 0 ? -1 : 1))) return taken;
    dropDecodeAhead(s);
    return taken;
}

}  // namespace glimmora
