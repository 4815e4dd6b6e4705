#include "decode/file_bytes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "base/os.h"

namespace glimmora {
namespace {

// Small enough to stay in the cache between the read and the comparison.
constexpr std::size_t kCompareChunk = std::size_t(256) << 10;

// Reads the file from its start, comparing it with `known`, until the first difference or its end.
// Returns how many leading bytes were read and found equal; `ended` tells that the file ended
// (what was read is then all of it).
std::size_t readComparing(const os::File& file, std::span<const std::uint8_t> known, bool& ended) {
    std::vector<std::uint8_t> chunk(std::min(kCompareChunk, known.size()));
    std::size_t same = 0;
    ended = false;
    while (same < known.size()) {
        const std::size_t want = std::min(chunk.size(), known.size() - same);
        const std::size_t got = os::readBytes(file, chunk.data(), want);
        if (got == 0) {
            ended = true;
            return same;
        }
        if (std::memcmp(chunk.data(), known.data() + same, got) != 0) return same;
        same += got;
    }
    return same;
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
