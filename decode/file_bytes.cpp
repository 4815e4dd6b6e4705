#include "decode/file_bytes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <thread>

#include "base/os.h"

namespace glimmora {
namespace {

// Small enough to stay in the cache between the read and the comparison.
constexpr std::size_t kCompareChunk = std::size_t(256) << 10;

// From a file this large on, the second half is read and compared on a thread of its own: the
// check's copy and comparison are the larger part of a step's own work.
constexpr std::size_t kSplitComparison = std::size_t(4) << 20;

// Reads the file from `offset`, comparing it with `known` (the bytes it had there), until the first
// difference or its end. Returns how many bytes from `offset` were read and found equal; `ended`
// tells that the file ended (what was read is then all of it from there).
std::size_t readComparingAt(const os::File& file, std::uint64_t offset, std::span<const std::uint8_t> known, bool& ended) {
    const std::size_t chunkSize = std::min(kCompareChunk, known.size());
    // Not cleared first: every byte compared was read into it.
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[chunkSize]);
    std::size_t same = 0;
    ended = false;
    while (same < known.size()) {
        const std::size_t want = std::min(chunkSize, known.size() - same);
        const std::size_t got = os::readBytesAt(file, chunk.get(), want, offset + same);
        if (got == 0) {
            ended = true;
            return same;
        }
        if (std::memcmp(chunk.get(), known.data() + same, got) != 0) return same;
        same += got;
    }
    return same;
}

// readComparingAt from the file's start, a large file's two halves at once: the second half counts
// only when the first is equal to its end.
std::size_t readComparing(const os::File& file, std::span<const std::uint8_t> known, bool& ended) {
    if (known.size() < kSplitComparison) return readComparingAt(file, 0, known, ended);
    const std::size_t half = known.size() / 2 / kCompareChunk * kCompareChunk;
    bool secondEnded = false;
    std::size_t secondSame = 0;
    std::size_t firstSame = 0;
    {
        const std::jthread second(
            [&] { secondSame = readComparingAt(file, half, known.subspan(half), secondEnded); });
        firstSame = readComparingAt(file, 0, known.first(half), ended);
    }
    if (firstSame < half) return firstSame;
    ended = secondEnded;
    return half + secondSame;
}

}  // namespace

bool readWholeFile(const char* path, PageBuffer& bytes, std::uint32_t& size, PageBuffer* known,
                   std::uint32_t knownSize, bool* sameAsKnown, FileProblem* problem) {
    bytes.release();
    size = 0;
    if (sameAsKnown) *sameAsKnown = false;
    auto fail = [&](FileProblem why) {
        if (problem) *problem = why;
        return false;
    };
    if (problem) *problem = FileProblem::None;
    os::File file = os::openForReading(path);
    if (!file) return fail(FileProblem::CannotOpen);
    const std::int64_t length = os::fileSize(file);
    if (length > std::int64_t(UINT32_MAX)) return fail(FileProblem::TooLarge);
    if (length <= 0) return fail(FileProblem::Empty);

    if (known && *known && length == std::int64_t(knownSize) && knownSize <= known->size()) {
        const std::span<const std::uint8_t> knownBytes = known->bytes().first(knownSize);
        bool ended = false;
        const std::size_t equal = readComparing(file, knownBytes, ended);
        // The size was taken at the open, so a plain read gets this many bytes whatever follows.
        if (equal == knownSize) {
            bytes = std::move(*known);
            size = knownSize;
            if (sameAsKnown) *sameAsKnown = true;
            return true;
        }
        if (equal == 0 && ended) return fail(FileProblem::Empty);  // emptied meanwhile
        // What a plain read would have got: the equal start, then the rest of the file from there
        // (nothing more when it has shrunk to that start).
        bytes = PageBuffer::allocate(std::size_t(length));
        if (!bytes) return fail(FileProblem::NoMemory);
        std::memcpy(bytes.data(), knownBytes.data(), equal);
        const std::size_t rest = ended ? 0 : os::readBytesAt(file, bytes.data() + equal, std::size_t(length) - equal, equal);
        size = std::uint32_t(equal + rest);
        return size != 0 || fail(FileProblem::Empty);
    }
    bytes = PageBuffer::allocate(std::size_t(length));
    if (!bytes) return fail(FileProblem::NoMemory);
    size = std::uint32_t(os::readBytes(file, bytes.data(), std::size_t(length)));
    return size != 0 || fail(FileProblem::Empty);
}

}  // namespace glimmora
