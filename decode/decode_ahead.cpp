#include "decode/decode_ahead.h"

#include <cstring>
#include <utility>

#include "base/os.h"
#include "colour/photo_colour.h"
#include "decode/file_bytes.h"
#include "decode/photo_budget.h"
#include "decode/photo_decode.h"

namespace glimmora {
namespace {

// Reads the file and decodes it as the loader would, into the record's own photo.
void decodeAheadPhoto(PhotoAhead& a) {
    if (a.cancel.load()) return;
    DecodedPhoto& photo = a.photo;
    if (!readWholeFile(a.path.c_str(), photo.fileBytes, photo.fileSize) || a.cancel.load()) {
        photo = {};
        return;
    }
    // The photo shown holds its memory already: what the machine has now (and the rows lent, as
    // good as free), less these bytes, is what this one may take. Past it the photo is simply not
    // decoded ahead.
    const std::uint64_t budget = photoMemoryBudget(os::availableMemory() + a.spareRows.size());
    if (budget > photo.fileSize &&
        decodePhoto(photo, budget - photo.fileSize, std::move(a.spareRows), &a.cancel, &a.progress, &a.stream).outcome ==
            LoadOutcome::Loaded) {
        // Made here, a profile's transform costs the step nothing: the load finds it kept.
        if (a.colourEngine && !a.cancel.load()) resolvePhotoTransform(*a.colourEngine, photo.colour);
        std::function<void(DecodedPhoto&)> prepareFrame;
        {
            const std::lock_guard<std::mutex> hold(a.offerLock);
            prepareFrame = std::move(a.prepareFrame);
            a.prepareFrame = {};
            a.frameTaken = bool(prepareFrame);
            a.frameOfferClosed = true;
        }
        if (prepareFrame && !a.cancel.load()) prepareFrame(photo);
        return;
    }
    // A failure shows nothing now: a step there loads the file itself and fails as it would.
    photo = {};
}

// The job, on the worker: the photo ahead, then the spare frame when one was asked for. It reads
// nothing of the state.
void decodeAheadJob(PhotoAhead& a) {
    decodeAheadPhoto(a);
    a.spareRows.release();  // not taken: a photo of another size, or none
    if (a.spareWidth <= 0 || a.cancel.load()) return;
    a.madeSpare = makeSurface(a.spareWidth, a.spareHeight);
    // Touched here, so that the window's thread never waits for the system to hand out its pages.
    if (a.madeSpare) std::memset(a.madeSpare.buffer.data(), 0, a.madeSpare.buffer.size());
}

// A spare frame the last job made goes to the window once that job is over.
void collectSpareFrame(ViewerState& s) {
    PhotoAhead& a = s.ahead;
    if (!a.madeSpare || (a.active && !a.worker.waitFor(0))) return;
    keepSpareFrame(s.window, std::move(a.madeSpare));
    a.madeSpare.release();
}

bool aheadNames(const ViewerState& s, int index) {
    const std::string_view name = s.list.nameAt(index);
    return s.ahead.active && !name.empty() && s.ahead.listGeneration == s.list.generation && s.ahead.name == name;
}

bool behindNames(const ViewerState& s, int index) {
    const std::string_view name = s.list.nameAt(index);
    return s.ahead.behind.hasWholeDecode() && !name.empty() && s.ahead.behindGeneration == s.list.generation &&
           s.ahead.behindName == name;
}

// The photo left becomes the photo behind when it is whole and fits half of the memory the
// machine has beside it, as a photo decoded ahead must.
void keepBehind(ViewerState& s, DecodedPhoto& left) {
    PhotoAhead& a = s.ahead;
    DecodedPhoto leaving = std::move(a.behind);
    dropPhotoBehind(s);
    a.leaving = std::move(leaving);
    if (!left.hasWholeDecode() || a.shownName.empty() || a.shownGeneration != s.list.generation) return;
    const std::uint64_t size = left.pixels.size() + left.fileBytes.size() + left.frame.frame.buffer.size();
    if (size > photoMemoryBudget(os::availableMemory())) return;
    a.behind = std::move(left);
    left = {};
    a.behindName = a.shownName;
    a.behindGeneration = a.shownGeneration;
}

void post(ViewerState& s, std::function<void(DecodedPhoto&)> prepareFrame, PageBuffer spareRows = {}) {
    PhotoAhead& a = s.ahead;
    a.spareRows = std::move(spareRows);
    collectSpareFrame(s);
    const bool spareWanted = !s.window.spareFrame && !a.madeSpare;
    a.spareWidth = spareWanted ? s.window.clientWidth() : 0;
    a.spareHeight = spareWanted ? s.window.clientHeight() : 0;
    {
        const std::lock_guard<std::mutex> hold(a.offerLock);
        a.prepareFrame = std::move(prepareFrame);
        a.frameOfferClosed = false;
        a.frameTaken = false;
    }
    a.cancel.store(false);
    a.progress.store(-1.0f);
    a.photo = {};
    a.colourEngine = viewerColourEngine(s.colour);
    a.active = true;
    a.worker.post([&a] { decodeAheadJob(a); });
}

}  // namespace

bool aheadIsOfCurrentPhoto(const ViewerState& s) {
    // The start photo stands for whatever the first load opens: the bytes decide.
    return s.ahead.active && (s.ahead.startPhoto || aheadNames(s, s.list.currentIndex));
}

void dropDecodeAhead(ViewerState& s) {
    PhotoAhead& a = s.ahead;
    if (!a.active) return;
    a.cancel.store(true);
    a.worker.wait();
    a.active = false;
    a.startPhoto = false;
    a.photo = {};
    a.cancel.store(false);
}

PageBuffer dropPhotoBehind(ViewerState& s) {
    s.ahead.leaving = {};
    PageBuffer rows = std::move(s.ahead.behind.pixels);
    s.ahead.behind = {};
    s.ahead.behindName.clear();
    return rows;
}

void keepSpareFrame(Window& w, Surface frame) {
    if (!w.spareFrame && frame && frame.width == w.clientWidth() && frame.height == w.clientHeight())
        w.spareFrame = std::move(frame);
    frame.release();
}

Surface takeSpareFrame(ViewerState& s) {
    collectSpareFrame(s);
    Surface spare = std::move(s.window.spareFrame);
    s.window.spareFrame.release();
    return spare;
}

void startDecodeAhead(ViewerState& s, std::function<void(DecodedPhoto&)> prepareFrame) {
    // The photo given up for the one behind: its frame becomes the spare when there is none, and
    // its rows lend their pages to the photo ahead.
    keepSpareFrame(s.window, std::move(s.ahead.leaving.frame.frame));
    PageBuffer leftRows = std::move(s.ahead.leaving.pixels);
    s.ahead.leaving = {};
    if (s.ahead.behindGeneration != s.list.generation) dropPhotoBehind(s);
    const int target = s.list.neighbourIndex();
    if (s.list.currentIndex < 0 || s.list.nameAt(target).empty()) {
        // At either end there is nothing ahead.
        dropDecodeAhead(s);
        return;
    }
    if (aheadNames(s, target) && !s.ahead.startPhoto) return;
    dropDecodeAhead(s);

    // The worker opens it by its full path, which the list makes from its absolute folder.
    std::string path = s.list.pathOf(target);
    if (path.empty()) return;
    PhotoAhead& a = s.ahead;
    a.name.assign(s.list.nameAt(target));
    a.listGeneration = s.list.generation;
    a.startPhoto = false;
    a.path = std::move(path);
    post(s, std::move(prepareFrame), std::move(leftRows));
}

void startDecodeAheadOfStartPhoto(ViewerState& s, const std::string& path) {
    dropDecodeAhead(s);
    if (!os::isAbsolutePath(path)) return;
    PhotoAhead& a = s.ahead;
    a.path = path;
    a.name.clear();
    a.listGeneration = s.list.generation;
    a.startPhoto = true;
    post(s, {});
}

void offerStartFrame(ViewerState& s, std::function<void(DecodedPhoto&)> prepareFrame) {
    PhotoAhead& a = s.ahead;
    if (!a.active || !a.startPhoto) return;
    const std::lock_guard<std::mutex> hold(a.offerLock);
    if (!a.frameOfferClosed && !a.prepareFrame) a.prepareFrame = std::move(prepareFrame);
}

bool aheadComposesFrame(ViewerState& s) {
    if (!aheadIsOfCurrentPhoto(s)) return false;
    PhotoAhead& a = s.ahead;
    const std::lock_guard<std::mutex> hold(a.offerLock);
    if (a.frameOfferClosed) return a.frameTaken;
    a.prepareFrame = {};
    a.frameOfferClosed = true;
    return false;
}

DecodedPhoto settleDecodeAhead(ViewerState& s, DecodedPhoto& kept) {
    PhotoAhead& a = s.ahead;
    const std::string_view current = s.list.nameAt(s.list.currentIndex);
    const bool sameAsShown = !current.empty() && a.shownGeneration == s.list.generation && a.shownName == current;
    DecodedPhoto fromBehind;
    if (!sameAsShown) {
        if (behindNames(s, s.list.currentIndex)) fromBehind = std::move(a.behind);
        keepBehind(s, kept);
    }
    a.shownName.assign(current);
    a.shownGeneration = s.list.generation;
    if (fromBehind.hasWholeDecode()) {
        // The photo ahead stays only while it is the neighbour wanted next.
        if (a.active && !(s.list.currentIndex >= 0 && aheadNames(s, s.list.neighbourIndex()))) dropDecodeAhead(s);
        return fromBehind;
    }
    if (!a.active) return {};
    if (aheadIsOfCurrentPhoto(s)) {
        a.worker.wait();
        DecodedPhoto taken = std::move(a.photo);
        a.photo = {};
        a.active = false;
        a.startPhoto = false;
        return taken;
    }
    if (s.list.currentIndex >= 0 && aheadNames(s, s.list.neighbourIndex())) return {};
    dropDecodeAhead(s);
    return {};
}

}  // namespace glimmora
