// The OS module's file and folder services where they differ from the plain system calls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "shell/os.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::ScratchFolder;

// Only regular files open for reading: a folder or a named pipe (which would block the open
// until a writer came) named like a photo or a settings file is refused at once.
TEST(Os, OnlyRegularFilesOpenForReading) {
    ScratchFolder scratch;
    std::string file = scratch.write("a.jpg", "abc");
    std::string folder = scratch.makeFolder("x.jpg");
    std::string pipe = scratch / "p.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    os::File opened = os::openForReading(file.c_str());
    ASSERT_TRUE(opened);
    char bytes[8] = {};
    EXPECT_EQ(os::readBytes(opened, bytes, sizeof bytes), 3u);
    EXPECT_STREQ(bytes, "abc");
    EXPECT_EQ(os::fileSize(opened), 3);
    EXPECT_FALSE(os::openForReading(folder.c_str()));
    EXPECT_FALSE(os::openForReading(pipe.c_str()));
    EXPECT_FALSE(os::openForReading((scratch / "missing.jpg").c_str()));
}

TEST(Os, ACurrentDirectoryTooLongForTheBufferIsRefusedNotCut) {
    ScratchFolder scratch;
    ASSERT_TRUE(os::setCurrentDirectory(scratch.path().c_str()));
    std::string buffer(scratch.path().size() + 1, 'x');
    EXPECT_TRUE(os::getCurrentDirectory(buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.c_str()), scratch.path());
    EXPECT_FALSE(os::getCurrentDirectory(buffer.data(), scratch.path().size()));
    EXPECT_STREQ(buffer.c_str(), "");
}

}  // namespace
}  // namespace glimmora
