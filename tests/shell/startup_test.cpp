// Entry, start-up and shutdown of the main window, on the recording fake.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <type_traits>

#include "shell/main_window.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::FakeWindowSystem;
using testing::ScratchFolder;
using Bytes = std::vector<unsigned char>;

// Creates the main window only: Create runs the start-up, and nothing is shown or painted, so the
// start-up is seen on its own.
WindowHandle createWindow(ViewerState& s, FakeWindowSystem& ws) {
    s.mainWindow = ws.createMainWindow([&s, &ws](WindowHandle w, Msg m, std::uintptr_t wp, std::intptr_t lp) {
        return mainWindowProc(s, ws, w, m, wp, lp);
    });
    return s.mainWindow;
}

std::string currentDirectory() { return std::filesystem::current_path().string(); }

// openDialogParams points into the record and the window procedures hold its address.
static_assert(!std::is_copy_constructible_v<ViewerState> && !std::is_copy_assignable_v<ViewerState>);
static_assert(!std::is_move_constructible_v<ViewerState> && !std::is_move_assignable_v<ViewerState>);

TEST(CommandLine, QuoteCharactersAreDroppedWherever) {
    struct Case {
        const char* line;
        const char* path;
    } cases[] = {
        {"\"/photos/a.jpg\"", "/photos/a.jpg"},
        {"/pho\"tos/a\".jpg", "/photos/a.jpg"},
        {"\"/my photos\"/\"a b.jpg\"", "/my photos/a b.jpg"},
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
    // Quotes do not count against the limit: they are dropped first.
    EXPECT_TRUE(copyCommandLine(*s, "\"" + line + "\""));
    EXPECT_FALSE(copyCommandLine(*s, line + "b"));
    EXPECT_EQ(s->startPathLength, 0);
    EXPECT_STREQ(s->startPath.data(), "");
}

// How a command-line path becomes the start photo and its folder. `from` is the directory the
// program is started in; every path is relative to the scratch folder.
TEST(Startup, CommandLineSplitsThePathIntoFolderAndName) {
    struct Case {
        const char* from;
        const char* line;
        const char* fileName;
        const char* folder;  // current directory and currentFolder afterwards
        int currentIndex;
    } cases[] = {
        {"", "ABS/photos/b.jpg", "b.jpg", "photos", 1},
        {"", "ABS/\"photos\"/b.jpg\"", "b.jpg", "photos", 1},
        {"", "ABS/photos/", "", "photos", 0},      // ends with '/': the folder's first photo
        {"", "photos/b.jpg", "b.jpg", "photos", 1},  // relative to where it was started
        {"photos", "b.jpg", "b.jpg", "photos", 1},   // a bare name: a file of the current directory
        {"photos", "B.JPG", "B.JPG", "photos", 1},
        {"", "ABS/missing/a.jpg", "a.jpg", "", 0},  // a folder that cannot be entered: stays put
    };
    for (const Case& c : cases) {
        ScratchFolder scratch;
        ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
        scratch.write("photos/b.jpg");
        scratch.write("photos/a.jpg");
        std::filesystem::current_path(scratch / c.from);
        std::string line = c.line;
        if (line.rfind("ABS/", 0) == 0) line = scratch.path() + line.substr(3);

        auto s = testing::freshState();
        FakeWindowSystem ws;
        ASSERT_TRUE(copyCommandLine(*s, line));
        ASSERT_EQ(createWindow(*s, ws), FakeWindowSystem::kMain) << line;

        std::string folder = scratch / c.folder;
        if (!*c.folder) folder = scratch.path();
        SCOPED_TRACE(line);
        EXPECT_STREQ(s->startFileName.data(), c.fileName);
        EXPECT_EQ(currentDirectory(), folder);
        EXPECT_EQ(std::string(s->currentFolder.data()), folder);
        EXPECT_EQ(s->currentIndex, c.currentIndex);
        EXPECT_EQ(ws.count("openFileDialog"), 0);
        EXPECT_FALSE(s->openDialogParams.filled);
    }
}

TEST(Startup, AfterACommandLineStartStartPathHoldsTheFolder) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.write("photos/a.jpg");
    std::filesystem::current_path(scratch.path());
    for (const char* line : {"photos/a.jpg", "a.jpg"}) {
        auto s = testing::freshState();
        FakeWindowSystem ws;
        if (std::string(line) == "a.jpg") std::filesystem::current_path(scratch / "photos");
        ASSERT_TRUE(copyCommandLine(*s, line));
        createWindow(*s, ws);
        // The bare name's folder part is the current directory, so that the caption of a failed
        // decoding names the real folder.
        EXPECT_EQ(std::string(s->startPath.data()), line == std::string("a.jpg") ? scratch / "photos" : "photos");
    }
}

TEST(Startup, APathDirectlyBelowTheRootKeepsTheRootAsItsFolder) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ASSERT_TRUE(copyCommandLine(*s, "/glimmora-no-such-photo.jpg"));
    createWindow(*s, ws);
    EXPECT_STREQ(s->startFileName.data(), "glimmora-no-such-photo.jpg");
    EXPECT_STREQ(s->currentFolder.data(), "/");
    EXPECT_STREQ(s->startPath.data(), "/");
}

TEST(Startup, CommandLineStartRunsToTheMessageLoopAndShowsTheWindow) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.write("photos/b.jpg", "x");
    scratch.write("photos/a.jpg", "x");
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ASSERT_TRUE(copyCommandLine(*s, scratch / "photos/b.jpg"));
    EXPECT_EQ(runViewer(*s, ws), 0);
    EXPECT_EQ(s->mainWindow, FakeWindowSystem::kMain);
    EXPECT_EQ(s->photoCount, 2);
    EXPECT_EQ(s->currentIndex, 1);
    EXPECT_EQ(s->clientRect, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(s->jpegInfoHeader.biSize, 40u);
    EXPECT_EQ(s->jpegInfoHeader.biPlanes, 1);
    EXPECT_EQ(s->jpegInfoHeader.biBitCount, 24);
    ASSERT_GE(ws.calls.size(), 3u);
    EXPECT_EQ(ws.calls[0], "createMainWindow");
    EXPECT_EQ(ws.count("showMainWindow"), 1);
    EXPECT_EQ(ws.count("runMessageLoop"), 1);
}

// The start without a photo: the dialog opens in the folder viewed last.
TEST(Startup, DialogStartOpensInTheLastFolderAndEntersTheChosenOne) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.makeFolder("last");
    scratch.write("install/Glimmora.ini", scratch / "last");
    scratch.write("photos/a.jpg");
    scratch.write("photos/c.bmp");
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ws.openDialogAnswers.push_back(scratch / "photos/c.bmp");
    ASSERT_TRUE(copyCommandLine(*s, "\"\""));  // only quotes: no path, so the dialog
    ASSERT_EQ(createWindow(*s, ws), FakeWindowSystem::kMain);

    ASSERT_EQ(ws.openDialogParamsSeen.size(), 1u);
    const OpenDialogParams& p = ws.openDialogParamsSeen[0];
    EXPECT_EQ(p.owner, FakeWindowSystem::kMain);
    EXPECT_EQ(p.initialDir, s->currentFolder.data());  // read from "Glimmora.ini" before the dialog
    EXPECT_STREQ(p.filterDescription, "*.jpg;*.bmp");
    EXPECT_STREQ(p.filterPattern, " *.jpg;*.bmp");
    EXPECT_STREQ(p.defaultExtension, "*.jpg");
    EXPECT_EQ(p.file, s->startPath.data());
    EXPECT_EQ(p.fileTitle, s->startFileName.data());

    EXPECT_EQ(std::string(s->startPath.data()), scratch / "photos/c.bmp");
    EXPECT_STREQ(s->startFileName.data(), "c.bmp");
    EXPECT_EQ(std::string(s->currentFolder.data()), scratch / "photos");
    EXPECT_EQ(currentDirectory(), scratch / "photos");
    EXPECT_EQ(s->photoCount, 2);
    EXPECT_EQ(s->currentIndex, 1);
}

// A cancelled start-up dialog ends the program at once, exit code 0, with the settings written
// back exactly as they were read.
TEST(Startup, CancelledDialogEndsWithCodeZeroAndWritesTheSettingsBackAsRead) {
    struct Case {
        const char* name;
        std::optional<std::string> lastFolder;  // nullopt: no "Glimmora.ini"
        Bytes exif;
    } cases[] = {
        {"both files", std::string("/no/such/folder"), Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 1}},
        {"no last folder", std::nullopt, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
        if (c.lastFolder) scratch.write("install/Glimmora.ini", *c.lastFolder);
        scratch.write("install/Exif.dta", c.exif);
        auto s = testing::freshState();
        FakeWindowSystem ws;
        ws.openDialogAnswers.push_back(std::nullopt);
        ASSERT_TRUE(copyCommandLine(*s, ""));

        EXPECT_EQ(runViewer(*s, ws), 0);
        EXPECT_EQ(s->mainWindow, 0u);
        EXPECT_EQ(ws.count("openFileDialog"), 1);
        EXPECT_EQ(ws.count("showMainWindow"), 0);
        EXPECT_EQ(ws.presentCount, 0);
        EXPECT_TRUE(ws.messages.empty());
        EXPECT_TRUE(ws.quitPosted);
        std::string folder = c.lastFolder.value_or("");  // an absent file comes back empty
        EXPECT_EQ(std::string(s->currentFolder.data()), folder);
        Bytes expectedFolder(folder.begin(), folder.end());
        EXPECT_EQ(testing::readFile(scratch / "install/Glimmora.ini"), expectedFolder);
        EXPECT_EQ(testing::readFile(scratch / "install/Exif.dta"), c.exif);
    }
}

TEST(Shutdown, AltF4AndCloseDestroyTheWindowAndSaveTheSettings) {
    for (auto [message, key] : {std::pair{Msg::SysKeyDown, std::uint32_t(Key::F4)}, std::pair{Msg::Close, 0u}}) {
        ScratchFolder scratch;
        ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
        scratch.write("photos/a.jpg");
        auto s = testing::freshState();
        FakeWindowSystem ws;
        ASSERT_TRUE(copyCommandLine(*s, scratch / "photos/a.jpg"));
        createWindow(*s, ws);
        s->fillScreen = 1;
        s->captionFields.showIso = 3;

        EXPECT_EQ(ws.send(FakeWindowSystem::kMain, message, key), 0);
        EXPECT_FALSE(ws.alive.count(FakeWindowSystem::kMain));
        EXPECT_TRUE(ws.quitPosted);
        EXPECT_EQ(ws.quitCode, 0);
        std::string folder = scratch / "photos";
        EXPECT_EQ(testing::readFile(scratch / "install/Glimmora.ini"), Bytes(folder.begin(), folder.end()));
        EXPECT_EQ(testing::readFile(scratch / "install/Exif.dta"), (Bytes{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1}));
    }
}

// A JPEG that cannot be decoded: the box and the shutdown as ever, then exit code 1, and one line
// on standard error names the file and the reason.
TEST(Shutdown, AJpegThatCannotBeDecodedEndsWithCodeOneAndALineOnStandardError) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.write("photos/bad.jpg", std::string("\xFF\xD8\xFF", 3));
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ASSERT_TRUE(copyCommandLine(*s, scratch / "photos/bad.jpg"));
    createWindow(*s, ws);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ws.send(FakeWindowSystem::kMain, Msg::Paint, 0), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "glimmora: " + (scratch / "photos/bad.jpg") + ": cannot show this JPEG: JPEG datastream contains no image\n");
    EXPECT_EQ(ws.messages, (std::vector<std::string>{"was too big\nor it wasn't a JPEG file"}));
    EXPECT_FALSE(ws.alive.count(FakeWindowSystem::kMain));
    EXPECT_TRUE(ws.quitPosted);
    EXPECT_EQ(ws.quitCode, 1);
    EXPECT_EQ(ws.runMessageLoop(), 1);
    std::string folder = scratch / "photos";
    EXPECT_EQ(testing::readFile(scratch / "install/Glimmora.ini"), Bytes(folder.begin(), folder.end()));
}

// With no install folder nothing at all is saved: not into the current directory, not into the
// root, where the empty folder's file paths would lead, and the flags are not even gathered.
TEST(Shutdown, AnEmptyInstallFolderSavesNothing) {
    ScratchFolder scratch;
    scratch.write("a.jpg");
    scratch.write("not-a-folder");
    // An install folder that cannot be made (below a file) leaves installDir empty.
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "not-a-folder/glimmora").c_str(), 1);
    std::filesystem::current_path(scratch.path());
    const char* rootFiles[] = {"/Glimmora.ini", "/Exif.dta"};
    bool rootHad[2] = {testing::fileExists(rootFiles[0]), testing::fileExists(rootFiles[1])};
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ASSERT_TRUE(copyCommandLine(*s, "a.jpg"));  // a bare name: the scratch folder stays current
    createWindow(*s, ws);
    ASSERT_STREQ(s->installDir.data(), "");
    ASSERT_EQ(currentDirectory(), scratch.path());
    s->fillScreen = 1;
    s->captionFields.showCamera = 1;

    EXPECT_EQ(ws.send(FakeWindowSystem::kMain, Msg::Close), 0);
    EXPECT_FALSE(ws.alive.count(FakeWindowSystem::kMain));
    EXPECT_TRUE(ws.quitPosted);
    EXPECT_FALSE(testing::fileExists(scratch / "Glimmora.ini"));
    EXPECT_FALSE(testing::fileExists(scratch / "Exif.dta"));
    EXPECT_EQ(s->settingsRecord, (std::array<std::uint8_t, kSettingsRecordSize>{}));
    for (int i = 0; i < 2; ++i) {
        if (rootHad[i]) continue;
        EXPECT_FALSE(testing::fileExists(rootFiles[i])) << rootFiles[i];
        std::filesystem::remove(rootFiles[i]);  // a failed run leaves nothing behind
    }
}

// A relative install folder is the one below the start directory, though the program ends in the
// photos' folder.
TEST(Shutdown, ARelativeInstallFolderIsSavedIntoBelowTheStartDirectory) {
    ScratchFolder scratch;
    scratch.write("photos/a.jpg");
    std::filesystem::current_path(scratch.path());
    ::setenv("GLIMMORA_INSTALL_DIR", "relcfg", 1);
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ASSERT_TRUE(copyCommandLine(*s, "photos/a.jpg"));
    createWindow(*s, ws);
    ASSERT_EQ(currentDirectory(), scratch / "photos");
    s->fillScreen = 1;

    EXPECT_EQ(ws.send(FakeWindowSystem::kMain, Msg::Close), 0);
    std::string folder = scratch / "photos";
    EXPECT_EQ(testing::readFile(scratch / "relcfg/Glimmora.ini"), Bytes(folder.begin(), folder.end()));
    EXPECT_EQ(testing::readFile(scratch / "relcfg/Exif.dta"), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(testing::fileExists(scratch / "photos/relcfg"));
}

TEST(Shutdown, OtherAltCombinationsDoNothing) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.write("photos/a.jpg");
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ASSERT_TRUE(copyCommandLine(*s, scratch / "photos/a.jpg"));
    createWindow(*s, ws);
    for (std::uint32_t key : {std::uint32_t(Key::F1), std::uint32_t(Key::Escape), std::uint32_t('X'), 0u})
        EXPECT_EQ(ws.send(FakeWindowSystem::kMain, Msg::SysKeyDown, key), 0);
    EXPECT_TRUE(ws.alive.count(FakeWindowSystem::kMain));
    EXPECT_FALSE(ws.quitPosted);
    EXPECT_FALSE(testing::fileExists(scratch / "install/Exif.dta"));
}

TEST(MainWindow, SizeKeepsTheLastRectangleWhenLParamIsZeroAndAsksForNothing) {
    auto s = testing::freshState();
    FakeWindowSystem ws;
    auto proc = [&](Msg m, std::intptr_t lp) { return mainWindowProc(*s, ws, FakeWindowSystem::kMain, m, 0, lp); };
    s->reloadPending = 0;
    EXPECT_EQ(proc(Msg::Size, makeLParam(1280, 1024)), 0);
    EXPECT_EQ(s->clientRect, (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(proc(Msg::Size, 0), 0);
    EXPECT_EQ(s->clientRect, (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(proc(Msg::Size, makeLParam(800, 600)), 0);
    EXPECT_EQ(s->clientRect, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(s->reloadPending, 0);
    EXPECT_EQ(ws.invalidateCount, 0);
}

// Esc ends the program whenever no new photo can be chosen.
TEST(Esc, EndsTheProgramWhenNoNewPhotoIsChosen) {
    enum class Start { CommandLine, EmptyInstallFolder, DialogThenCancel };
    for (Start start : {Start::CommandLine, Start::EmptyInstallFolder, Start::DialogThenCancel}) {
        SCOPED_TRACE(int(start));
        ScratchFolder scratch;
        scratch.write("photos/a.jpg");
        scratch.write("not-a-folder");
        // An install folder that cannot be made (below a file) leaves installDir empty.
        std::string install = start == Start::EmptyInstallFolder ? scratch / "not-a-folder/glimmora" : scratch / "install";
        ::setenv("GLIMMORA_INSTALL_DIR", install.c_str(), 1);
        auto s = testing::freshState();
        FakeWindowSystem ws;
        if (start == Start::CommandLine) {
            ASSERT_TRUE(copyCommandLine(*s, scratch / "photos/a.jpg"));
        } else {
            ws.openDialogAnswers.push_back(scratch / "photos/a.jpg");
            ws.openDialogAnswers.push_back(std::nullopt);  // Cancel in the second dialog
        }
        ASSERT_EQ(createWindow(*s, ws), FakeWindowSystem::kMain);
        ASSERT_EQ(s->installDir[0] == '\0', start == Start::EmptyInstallFolder);

        EXPECT_EQ(ws.send(FakeWindowSystem::kMain, Msg::KeyDown, Key::Escape), 0);
        EXPECT_FALSE(ws.alive.count(FakeWindowSystem::kMain));
        EXPECT_TRUE(ws.quitPosted);
        EXPECT_EQ(ws.quitCode, 0);
        // Only the start-up dialog was shown, except when Cancel ended the second one.
        EXPECT_EQ(ws.count("openFileDialog"), start == Start::DialogThenCancel ? 2 : start == Start::CommandLine ? 0 : 1);
        EXPECT_EQ(testing::fileExists(scratch / "install/Exif.dta"), start != Start::EmptyInstallFolder);
        EXPECT_FALSE(testing::fileExists(scratch / "photos/Glimmora.ini"));
        EXPECT_FALSE(testing::fileExists(scratch / "photos/Exif.dta"));
    }
}

TEST(Esc, ReopensAChosenPhotoRescansAndKeepsThePan) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.write("first/a.jpg");
    scratch.write("first/b.jpg");
    scratch.write("second/c.bmp");
    scratch.write("second/d.jpg");
    scratch.write("second/e.jpg");
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ws.openDialogAnswers.push_back(scratch / "first/b.jpg");
    ASSERT_EQ(createWindow(*s, ws), FakeWindowSystem::kMain);
    ASSERT_EQ(s->currentIndex, 1);

    s->scrollX = 40;
    s->scrollY = -60;
    s->stopLeft = 1;
    s->rotated = 1;
    s->reloadPending = 0;
    ws.openDialogAnswers.push_back(scratch / "second/c.bmp");
    EXPECT_EQ(ws.send(FakeWindowSystem::kMain, Msg::KeyDown, Key::Escape), 0);

    // The second dialog proposes the photo chosen last and opens in the folder viewed.
    ASSERT_EQ(ws.openDialogParamsSeen.size(), 2u);
    EXPECT_EQ(ws.openDialogParamsSeen[1].file, s->startPath.data());
    EXPECT_EQ(ws.openDialogParamsSeen[1].initialDir, s->currentFolder.data());
    EXPECT_TRUE(ws.alive.count(FakeWindowSystem::kMain));
    EXPECT_EQ(std::string(s->currentFolder.data()), scratch / "second");
    EXPECT_EQ(currentDirectory(), scratch / "second");
    EXPECT_EQ(std::string(s->startPath.data()), scratch / "second/c.bmp");
    EXPECT_EQ(s->photoCount, 3);
    EXPECT_STREQ(s->photoNames[0].data(), "d.jpg");
    EXPECT_STREQ(s->photoNames[2].data(), "c.bmp");
    EXPECT_STREQ(s->photoNames[3].data(), "");
    EXPECT_EQ(s->currentIndex, 2);
    EXPECT_EQ(s->reloadPending, 1);
    EXPECT_EQ(s->rotated, 0);
    EXPECT_EQ(s->scrollX, 40);
    EXPECT_EQ(s->scrollY, -60);
    EXPECT_EQ(s->stopLeft, 1);
    EXPECT_TRUE(ws.paintPending);
    EXPECT_FALSE(ws.quitPosted);
}

TEST(Esc, ATypedNameThatDoesNotExistKeepsTheIndex) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    for (const char* name : {"first/a.jpg", "first/b.jpg", "first/c.jpg", "second/d.jpg"}) scratch.write(name);
    auto s = testing::freshState();
    FakeWindowSystem ws;
    ws.openDialogAnswers.push_back(scratch / "first/c.jpg");
    createWindow(*s, ws);
    ASSERT_EQ(s->currentIndex, 2);
    ws.openDialogAnswers.push_back(scratch / "second/typed.jpg");
    ws.send(FakeWindowSystem::kMain, Msg::KeyDown, Key::Escape);
    EXPECT_EQ(std::string(s->currentFolder.data()), scratch / "second");
    EXPECT_EQ(s->photoCount, 1);
    EXPECT_EQ(s->currentIndex, 2);  // beyond the new list: names no photo
    EXPECT_STREQ(s->startFileName.data(), "typed.jpg");
}

}  // namespace
}  // namespace glimmora
