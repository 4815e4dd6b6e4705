// The byte check of a reload: the file read whole and compared with the bytes a decode came from.
// Whatever the file holds now, the bytes handed back are exactly its bytes, and "the same" is said
// only of the very same bytes, also where a large file's two halves are compared at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/file_bytes.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes pseudoRandom(std::size_t size, unsigned seed) {
    Bytes b(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (unsigned char& c : b) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<unsigned char>(x >> 24);
    }
    return b;
}

PageBuffer bufferOf(const Bytes& b) {
    PageBuffer buffer = PageBuffer::allocate(b.size());
    std::copy(b.begin(), b.end(), buffer.data());
    return buffer;
}

TEST(FileBytes, TheBytesReadAreTheFilesAndSameOnlyWhenEveryByteIs) {
    const struct {
        const char* name;
        std::size_t size;
        long changedAt;  // -1: the file is the known bytes
    } cases[] = {
        {"small, the same", 100000, -1},         {"small, its first byte changed", 100000, 0},
        {"small, its last byte changed", 100000, 99999},
        {"large, the same", 5000001, -1},        {"large, its first byte changed", 5000001, 0},
        {"large, the first half's last byte", 5000001, 2359295},
        {"large, the second half's first byte", 5000001, 2359296},
        {"large, its last byte changed", 5000001, 5000000},
    };
    testing::ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes known = pseudoRandom(c.size, unsigned(c.size));
        Bytes now = known;
        if (c.changedAt >= 0) now[std::size_t(c.changedAt)] ^= 0x5A;
        const std::string path = folder.write("photo.jpg", now);
        PageBuffer knownBuffer = bufferOf(known);
        const std::uint8_t* knownAddress = knownBuffer.data();
        PageBuffer bytes;
        std::uint32_t size = 0;
        bool same = true;
        FileProblem problem = FileProblem::None;
        ASSERT_TRUE(readWholeFile(path.c_str(), bytes, size, &knownBuffer, std::uint32_t(known.size()), &same, &problem));
        ASSERT_EQ(size, now.size());
        EXPECT_EQ(Bytes(bytes.data(), bytes.data() + size), now);
        EXPECT_EQ(same, c.changedAt < 0);
        // The same bytes are the known buffer itself, handed over.
        EXPECT_EQ(bytes.data() == knownAddress, c.changedAt < 0);
    }
}

}  // namespace
}  // namespace glimmora
