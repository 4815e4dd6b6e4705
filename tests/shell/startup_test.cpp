#include <gtest/gtest.h>

#include <cstring>

#include "shell/main_window.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::FakeWindowSystem;
using testing::ScratchFolder;

TEST(CommandLine, QuoteCharactersAreDroppedWherever) {
    struct Case {
        const char* line;
        const char* path;
    } cases[] = {
        {"\"/photos/a.jpg\"", "/photos/a.jpg"},
        {"/pho\"tos/a\".jpg", "/photos/a.jpg"},
        {"\"\"\"", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto s = testing::freshState();
        ASSERT_TRUE(copyCommandLine(*s, c.line));
        EXPECT_STREQ(s->startPath.data(), c.path) << c.line;
        EXPECT_EQ(s->startPathLength, int(std::strlen(c.path))) << c.line;
    }
}

TEST(CommandLine, APathLongerThanAPathCanBeIsRefused) {
    auto s = testing::freshState();
    std::string line(kPathSize - 1, 'a');
    EXPECT_TRUE(copyCommandLine(*s, line));
    EXPECT_EQ(s->startPathLength, kPathSize - 1);
    EXPECT_FALSE(copyCommandLine(*s, line + "b"));
    EXPECT_EQ(s->startPathLength, 0);
    EXPECT_STREQ(s->startPath.data(), "");
}

TEST(Startup, CommandLineStartScansThePhotoFolderAndShows) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.write("photos/b.jpg", "x");
    scratch.write("photos/a.jpg", "x");
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ASSERT_TRUE(copyCommandLine(*s, scratch / "photos/b.jpg"));
    int code = runViewer(*s, ws);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(s->photoCount, 2);
    EXPECT_EQ(s->currentIndex, 1);
    EXPECT_STREQ(s->startFileName.data(), "b.jpg");
    EXPECT_EQ(std::string(s->currentFolder.data()), scratch / "photos");
    EXPECT_EQ(s->clientRect, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(ws.presentCount, 1);
}

}  // namespace
}  // namespace glimmora
