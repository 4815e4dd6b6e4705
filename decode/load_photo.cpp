#include "decode/load_photo.h"

#include <utility>

#include "base/os.h"
#include "decode/decode_ahead.h"
#include "decode/file_bytes.h"
#include "decode/photo_budget.h"

namespace glimmora {
namespace {

// The memory this load may take: the machine's as it is now, counting the previous photo's rows,
// which are about to go, as free.
std::uint64_t loadBudget(const PageBuffer& spare) { return photoMemoryBudget(os::availableMemory() + spare.size()); }

LoadResult notShown(std::string failure) { return {LoadOutcome::NotShown, std::move(failure), {}}; }

// Why the file at `path` gave no bytes, as the screen says it.
LoadResult unreadable(const char* path, FileProblem problem) {
    switch (problem) {
    case FileProblem::Empty:
        return notShown("The file is empty.");
    case FileProblem::TooLarge:
        return {LoadOutcome::TooBig, "It is too big to show (a file of over 4 GiB).", {}};
    case FileProblem::NoMemory:
        return {LoadOutcome::TooBig, "It is too big to show (no memory for the file).", {}};
    case FileProblem::None:
    case FileProblem::CannotOpen:
        break;
    }
    switch (os::whyNotOpened(path)) {
    case os::OpenProblem::Missing:
        return notShown("There is no such file: it was moved, renamed or deleted.");
    case os::OpenProblem::Folder:
        return notShown("It is a folder, not a photo.");
    case os::OpenProblem::NotAFile:
        return notShown("It is not a photo file but a pipe, a device or a socket.");
    case os::OpenProblem::NoPermission:
        return notShown("It cannot be read: no permission.");
    case os::OpenProblem::Other:
        break;
    }
    return notShown("It cannot be read.");
}

}  // namespace

std::optional<LoadResult> readPhotoToLoad(ViewerState& s, DecodeLeft& left) {
    s.reloadPending = false;
    const std::uint64_t rowsNumber = s.shownRowsNumber++;
    // The shown photo is given up whole, but its bytes and a whole decode are held until the new
    // bytes are read: identical bytes take the decode again instead of decoding. Other rows may
    // lend their pages to a JPEG of about the same size (see decodeJpeg); every other outcome
    // releases them at once.
    DecodedPhoto kept = std::move(s.shown);
    s.shown = DecodedPhoto{};
    PageBuffer spare;
    if (!kept.hasWholeDecode()) {
        spare = std::move(kept.pixels);
        kept.wholeDecode = false;
    }
    kept.turnedCopy.release();
    // Before the file is opened, so that the worker has closed it (on Windows a file open
    // elsewhere cannot be opened here).
    DecodedPhoto ahead = settleDecodeAhead(s, kept);

    // An empty folder, or a list that deletion emptied.
    if (!s.list.holds(s.list.currentIndex)) return notShown("There is no photo here that Glimmora can show.");
    const std::string path = s.list.pathOf(s.list.currentIndex);
    if (path.empty()) return notShown("Its path is longer than a path can be.");
    // The bytes this photo most likely has: those decoded ahead for it (or kept behind), else the
    // previous load's.
    const bool fromAhead = bool(ahead.fileBytes);
    DecodedPhoto& known = fromAhead ? ahead : kept;
    PageBuffer bytes;
    std::uint32_t size = 0;
    bool sameAsKnown = false;
    FileProblem problem = FileProblem::None;
    if (!readWholeFile(path.c_str(), bytes, size, &known.fileBytes, known.fileSize, &sameAsKnown, &problem))
        return unreadable(path.c_str(), problem);
    if (sameAsKnown && known.hasWholeDecode()) {
        // The very bytes its pixels came from: the decode stands for a new one, moved whole. A
        // partial photo decoded ahead is said to be partial now, as it is first shown.
        known.fileBytes = std::move(bytes);
        s.shown = std::move(known);
        // The shown photo's own bytes again: its rows stay, and so does their number.
        if (!fromAhead) s.shownRowsNumber = rowsNumber;
        return LoadResult{LoadOutcome::Loaded, {}, fromAhead ? s.shown.partial : std::string()};
    }
    s.shown.fileBytes = std::move(bytes);
    s.shown.fileSize = size;
    // Replaced on disk: the kept rows lend their pages like the previous photo's, which a decode
    // takes from the photo behind, giving that up.
    if (!spare && kept.hasWholeDecode()) spare = std::move(kept.pixels);
    kept = {};
    ahead = {};
    PageBuffer behindRows = dropPhotoBehind(s);
    if (!spare) spare = std::move(behindRows);
    left.budget = loadBudget(spare);
    left.spare = std::move(spare);
    return std::nullopt;
}

LoadResult loadPhoto(ViewerState& s) {
    DecodeLeft left;
    if (std::optional<LoadResult> done = readPhotoToLoad(s, left)) return std::move(*done);
    return decodePhoto(s.shown, left.budget, std::move(left.spare));
}

}  // namespace glimmora
