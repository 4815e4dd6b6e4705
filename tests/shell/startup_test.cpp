// Entry, start-up and shutdown of the main window, on the recording fake.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/os.h"
#include "photolist/folder_scan.h"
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
    s.window.handle = ws.createMainWindow([&s, &ws](WindowHandle w, Msg m, std::uintptr_t wp, std::intptr_t lp) {
        return mainWindowProc(s, ws, w, m, wp, lp);
    });
    return s.window.handle;
}

// The program about to start in a scratch folder that holds `files` (empty), with its settings
// folder at `install` below the scratch folder: a fresh state and the recording fake.
struct Program {
    explicit Program(std::initializer_list<const char*> files = {}, const char* install = "install") {
        ::setenv("GLIMMORA_INSTALL_DIR", (scratch / install).c_str(), 1);
        for (const char* name : files) scratch.write(name);
        std::filesystem::current_path(scratch.path());
    }
    std::string operator/(std::string_view name) const { return scratch / name; }
    // Creates the main window, and so runs the start-up, for this command line.
    WindowHandle startWith(const std::string& commandLine) {
        EXPECT_TRUE(copyCommandLine(*s, commandLine)) << commandLine;
        return createWindow(*s, ws);
    }
    std::intptr_t send(Msg message, std::uintptr_t wParam = 0) {
        return ws.send(FakeWindowSystem::kMain, message, wParam);
    }

    ScratchFolder scratch;
    std::unique_ptr<ViewerState> s = testing::freshState();
    FakeWindowSystem ws;
};

std::string currentDirectory() { return std::filesystem::current_path().string(); }

// One record for the whole run: the window procedures hold its address.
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
        EXPECT_STREQ(s->startUp.startPath.data(), c.path) << c.line;
        EXPECT_EQ(s->startUp.startPath.size(), std::strlen(c.path)) << c.line;
    }
}

// A path of `units` in the system's own unit of length (Windows: UTF-16 characters; Linux: bytes),
// from the root, made of `letter` (a filler of one unit where the letter's size does not divide).
std::string pathOfLength(std::size_t units, std::string_view letter) {
    std::string path = testing::systemPath("/");
    const std::size_t each = os::pathLength(letter);
    while (os::pathLength(path) + each <= units) path += letter;
    while (os::pathLength(path) < units) path += 'a';
    EXPECT_EQ(os::pathLength(path), units) << path;
    return path;
}

// A path is measured as the system measures it, so that a path it takes is never refused for its
// bytes: on Windows, 259 characters of any script (a Cyrillic letter is two bytes of UTF-8, a
// Chinese one three), on Linux 4095 bytes. One more is refused, with the limit in the message.
TEST(CommandLine, APathIsRefusedOnlyPastTheSystemsLimitInItsOwnUnit) {
    const std::size_t limit = std::size_t(kPathSize - 1);
    const std::string cyrillic = "\xD0\x96", chinese = "\xE4\xB8\xAD", beyondThePlane = "\xF0\x9F\x93\xB7";
    struct Case {
        const char* what;
        std::string path;
        bool accepted;
    } cases[] = {
        {"ASCII at the limit", pathOfLength(limit, "a"), true},
        {"169 Cyrillic characters", pathOfLength(169, cyrillic), true},
        {"Cyrillic at the limit", pathOfLength(limit, cyrillic), true},
        {"Chinese at the limit", pathOfLength(limit, chinese), true},
        {"a camera beyond the first plane at the limit", pathOfLength(limit, beyondThePlane), true},
        {"ASCII past the limit", pathOfLength(limit + 1, "a"), false},
        {"Cyrillic past the limit", pathOfLength(limit + 1, cyrillic), false},
    };
    const std::string refusal = "The photo path is longer than a path can be (" + std::to_string(limit) + " " +
                                os::pathLengthUnit + ").";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = testing::freshState();
        EXPECT_EQ(takeCommandLine(*s, c.path), c.accepted ? "" : refusal);
        EXPECT_EQ(s->startUp.startPath, c.accepted ? c.path : "");
        // Quotes do not count against the limit: they are dropped first.
        EXPECT_EQ(copyCommandLine(*s, "\"" + c.path + "\""), c.accepted);
    }
#ifdef _WIN32
    EXPECT_EQ(refusal, "The photo path is longer than a path can be (259 characters).");
    EXPECT_GT(cases[1].path.size(), 259u) << "169 characters take more bytes than MAX_PATH";
#else
    EXPECT_EQ(refusal, "The photo path is longer than a path can be (4095 bytes).");
#endif
}

// How a command-line path becomes the start photo and the folder the list views. `from` is the
// directory the program is started in, which stays the current directory; every path is relative
// to the scratch folder.
TEST(Startup, CommandLineSplitsThePathIntoFolderAndName) {
    struct Case {
        const char* from;
        const char* line;
        const char* fileName;
        const char* folder;  // the list's folder afterwards
        int currentIndex;
    } cases[] = {
        {"", "ABS/photos/b.jpg", "b.jpg", "photos", 1},
        {"", "ABS/\"photos\"/b.jpg\"", "b.jpg", "photos", 1},
        {"", "ABS/photos/", "", "photos", 0},      // ends with '/': the folder's first photo
        {"", "photos/b.jpg", "b.jpg", "photos", 1},  // relative to where it was started
        {"photos", "b.jpg", "b.jpg", "photos", 1},   // a bare name: a file of the current directory
        {"photos", "B.JPG", "B.JPG", "photos", 1},
        // A folder that cannot be entered is the folder viewed all the same: its a.jpg is missing,
        // and the a.jpg of the directory started in is not shown in its place.
        {"", "ABS/missing/a.jpg", "a.jpg", "missing", 0},
        {"photos", "ABS/missing/a.jpg", "a.jpg", "missing", 0},
    };
    for (const Case& c : cases) {
        Program p({"photos/b.jpg", "photos/a.jpg"});
        std::filesystem::current_path(p / c.from);
        std::string line = c.line;
        if (line.rfind("ABS/", 0) == 0) {
            // Written with the system's own separator, as the folder is then kept.
            std::string rest = line.substr(3);
            std::replace(rest.begin(), rest.end(), '/', os::pathSeparator);
            line = p.scratch.path() + rest;
        }
        SCOPED_TRACE(line);
        ASSERT_EQ(p.startWith(line), FakeWindowSystem::kMain);

        std::string folder = *c.folder ? p / c.folder : p.scratch.path();
        EXPECT_STREQ(p.s->startUp.startFileName.data(), c.fileName);
        EXPECT_EQ(currentDirectory(), *c.from ? p / c.from : p.scratch.path());
        EXPECT_EQ(p.s->list.folder, folder);
        EXPECT_EQ(p.s->list.currentIndex, c.currentIndex);
        EXPECT_EQ(p.ws.count("openFileDialog"), 0);
        EXPECT_FALSE(p.s->startUp.openDialog.filled);
    }
}

TEST(Startup, AfterACommandLineStartStartPathHoldsTheFolder) {
    for (std::string line : {"photos/a.jpg", "a.jpg"}) {
        Program p({"photos/a.jpg"});
        if (line == "a.jpg") std::filesystem::current_path(p / "photos");
        p.startWith(line);
        // The bare name's folder part is the current directory, so that the caption of a failed
        // decoding names the real folder.
        EXPECT_EQ(std::string(p.s->startUp.startPath.data()), line == "a.jpg" ? p / "photos" : "photos");
    }
}

TEST(Startup, APathDirectlyBelowTheRootKeepsTheRootAsItsFolder) {
    Program p;
    p.startWith(testing::systemPath("/glimmora-no-such-photo.jpg"));
    EXPECT_STREQ(p.s->startUp.startFileName.data(), "glimmora-no-such-photo.jpg");
    EXPECT_EQ(std::string(p.s->list.folder.data()), testing::systemPath("/"));
    EXPECT_EQ(std::string(p.s->startUp.startPath.data()), testing::systemPath("/"));
}

TEST(Startup, CommandLineStartRunsToTheMessageLoopAndShowsTheWindow) {
    Program p;
    const Bytes photo = testing::readFile(testing::sourceDir() + "/tests/fixtures/decode/baseline_420.jpg");
    p.scratch.write("photos/b.jpg", photo);
    p.scratch.write("photos/a.jpg", photo);
    ASSERT_TRUE(copyCommandLine(*p.s, p / "photos/b.jpg"));
    EXPECT_EQ(runViewer(*p.s, p.ws), 0);
    EXPECT_EQ(p.s->window.handle, FakeWindowSystem::kMain);
    EXPECT_EQ(p.s->list.count(), 2);
    EXPECT_EQ(p.s->list.currentIndex, 1);
    EXPECT_EQ(p.s->window.clientRect, (Rect{0, 0, 1920, 1080}));
    // Shown, and painted by the message loop: the photo reached the whole screen.
    EXPECT_EQ(p.ws.presentCount, 1);
    EXPECT_EQ(p.ws.shownWidth, 1920);
    EXPECT_EQ(p.ws.shownHeight, 1080);
}

// The start without a photo: the dialog opens in the folder viewed last.
TEST(Startup, DialogStartOpensInTheLastFolderAndEntersTheChosenOne) {
    Program p({"photos/a.jpg", "photos/c.bmp"});
    p.scratch.makeFolder("last");
    p.scratch.write("install/Glimmora.ini", p / "last");
    p.ws.openDialogAnswers.push_back(p / "photos/c.bmp");
    ASSERT_EQ(p.startWith("\"\""), FakeWindowSystem::kMain);  // only quotes: no path, so the dialog

    ASSERT_EQ(p.ws.openRequests.size(), 1u);
    EXPECT_EQ(p.ws.openRequests[0].owner, FakeWindowSystem::kMain);
    EXPECT_EQ(p.ws.openRequests[0].initialFolder, p / "last");  // read from "Glimmora.ini" first
    EXPECT_EQ(p.ws.openRequests[0].proposedName, "");

    EXPECT_EQ(std::string(p.s->startUp.startPath.data()), p / "photos/c.bmp");
    EXPECT_STREQ(p.s->startUp.startFileName.data(), "c.bmp");
    EXPECT_EQ(p.s->list.folder, p / "photos");
    EXPECT_EQ(currentDirectory(), p.scratch.path());  // never moved
    EXPECT_EQ(p.s->list.count(), 2);
    EXPECT_EQ(p.s->list.currentIndex, 1);
}

// A name typed into the start-up dialog is taken from the last folder, though the current
// directory is the start directory.
TEST(Startup, ARelativeChoiceInTheDialogIsTakenFromTheLastFolder) {
    Program p({"last/b.jpg", "last/a.jpg"});
    p.scratch.write("install/Glimmora.ini", p / "last");
    p.ws.openDialogAnswers.push_back("b.jpg");
    ASSERT_EQ(p.startWith(""), FakeWindowSystem::kMain);
    EXPECT_EQ(p.s->list.folder, p / "last");
    EXPECT_EQ(p.s->list.currentIndex, 1);
    EXPECT_EQ(currentDirectory(), p.scratch.path());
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
        Program p;
        if (c.lastFolder) p.scratch.write("install/Glimmora.ini", *c.lastFolder);
        p.scratch.write("install/Exif.dta", c.exif);
        p.ws.openDialogAnswers.push_back(std::nullopt);
        ASSERT_TRUE(copyCommandLine(*p.s, ""));

        EXPECT_EQ(runViewer(*p.s, p.ws), 0);
        EXPECT_EQ(p.s->window.handle, 0u);
        EXPECT_EQ(p.ws.count("openFileDialog"), 1);
        EXPECT_EQ(p.ws.count("showMainWindow"), 0);
        EXPECT_EQ(p.ws.presentCount, 0);
        EXPECT_TRUE(p.ws.messages.empty());
        EXPECT_TRUE(p.ws.quitPosted);
        std::string folder = c.lastFolder.value_or("");  // an absent file comes back empty
        EXPECT_EQ(p.s->settings.lastFolder, folder);
        Bytes expectedFolder(folder.begin(), folder.end());
        EXPECT_EQ(testing::readFile(p / "install/Glimmora.ini"), expectedFolder);
        EXPECT_EQ(testing::readFile(p / "install/Exif.dta"), c.exif);
    }
}

// A choice too long to open is refused with the message, never cut and never taken for a cancel:
// the dialog asks again, and the next choice is shown.
TEST(Startup, AChosenPathTooLongIsRefusedWithTheMessageAndTheDialogAsksAgain) {
    Program p({"photos/a.jpg"});
    p.ws.openDialogAnswers.push_back(pathOfLength(std::size_t(kPathSize), "p"));
    p.ws.openDialogAnswers.push_back(p / "photos/a.jpg");
    ASSERT_EQ(p.startWith(""), FakeWindowSystem::kMain);
    EXPECT_EQ(p.ws.count("openFileDialog"), 2);
    EXPECT_EQ(p.ws.messages, (std::vector<std::string>{pathTooLongText()}));
    EXPECT_EQ(p.ws.messageTitles, (std::vector<std::string>{"Glimmora"}));
    EXPECT_EQ(p.s->startUp.startPath, p / "photos/a.jpg");
    EXPECT_EQ(p.s->list.folder, p / "photos");

    // Cancelled after the message: the program ends as after any cancel.
    Program q;
    q.ws.openDialogAnswers.push_back(pathOfLength(std::size_t(kPathSize), "p"));
    ASSERT_TRUE(copyCommandLine(*q.s, ""));
    EXPECT_EQ(runViewer(*q.s, q.ws), 0);
    EXPECT_EQ(q.s->window.handle, 0u);
    EXPECT_EQ(q.ws.count("openFileDialog"), 2);
    EXPECT_EQ(q.ws.messages.size(), 1u);
    EXPECT_STREQ(q.s->startUp.startPath.data(), "") << "nothing of a path that does not fit is kept";
}

TEST(Shutdown, AltF4AndCloseDestroyTheWindowAndSaveTheSettings) {
    for (auto [message, key] : {std::pair{Msg::SysKeyDown, std::uint32_t(Key::F4)}, std::pair{Msg::Close, 0u}}) {
        Program p({"photos/a.jpg"});
        p.startWith(p / "photos/a.jpg");
        p.s->view.fillScreen = 1;
        p.s->settings.captionFields.showIso = 3;

        EXPECT_EQ(p.send(message, key), 0);
        EXPECT_FALSE(p.ws.alive.count(FakeWindowSystem::kMain));
        EXPECT_TRUE(p.ws.quitPosted);
        EXPECT_EQ(p.ws.quitCode, 0);
        std::string folder = p / "photos";
        EXPECT_EQ(testing::readFile(p / "install/Glimmora.ini"), Bytes(folder.begin(), folder.end()));
        EXPECT_EQ(testing::readFile(p / "install/Exif.dta"), (Bytes{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1}));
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
    // An install folder that cannot be made (below a file) leaves installDir empty.
    Program p({"a.jpg", "not-a-folder"}, "not-a-folder/glimmora");
    const char* rootFiles[] = {"/Glimmora.ini", "/Exif.dta"};
    bool rootHad[2] = {testing::fileExists(rootFiles[0]), testing::fileExists(rootFiles[1])};
    p.startWith("a.jpg");  // a bare name: the list views the start directory, the scratch folder
    ASSERT_STREQ(p.s->settings.installDir.data(), "");
    ASSERT_EQ(p.s->list.folder, p.scratch.path());
    p.s->view.fillScreen = 1;
    p.s->settings.captionFields.showCamera = 1;

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(p.send(Msg::Close), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "glimmora: cannot save the settings: no settings folder could be had or made\n")
        << "a save dropped is told";
    EXPECT_FALSE(p.ws.alive.count(FakeWindowSystem::kMain));
    EXPECT_TRUE(p.ws.quitPosted);
    EXPECT_FALSE(testing::fileExists(p / "Glimmora.ini"));
    EXPECT_FALSE(testing::fileExists(p / "Exif.dta"));
    EXPECT_EQ(p.s->settings.record, (std::array<std::uint8_t, kSettingsRecordSize>{}));
    for (int i = 0; i < 2; ++i) {
        if (rootHad[i]) continue;
        EXPECT_FALSE(testing::fileExists(rootFiles[i])) << rootFiles[i];
        std::filesystem::remove(rootFiles[i]);  // a failed run leaves nothing behind
    }
}

// A relative install folder is the one below the start directory, though the program ends viewing
// the photos' folder.
TEST(Shutdown, ARelativeInstallFolderIsSavedIntoBelowTheStartDirectory) {
    Program p({"photos/a.jpg"});
    ::setenv("GLIMMORA_INSTALL_DIR", "relcfg", 1);
    p.startWith("photos/a.jpg");
    ASSERT_EQ(p.s->list.folder, p / "photos");
    p.s->view.fillScreen = 1;

    EXPECT_EQ(p.send(Msg::Close), 0);
    std::string folder = p / "photos";
    EXPECT_EQ(testing::readFile(p / "relcfg/Glimmora.ini"), Bytes(folder.begin(), folder.end()));
    EXPECT_EQ(testing::readFile(p / "relcfg/Exif.dta"), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(testing::fileExists(p / "photos/relcfg"));
}

TEST(Shutdown, OtherAltCombinationsDoNothing) {
    Program p({"photos/a.jpg"});
    p.startWith(p / "photos/a.jpg");
    for (std::uint32_t key : {std::uint32_t(Key::F1), std::uint32_t(Key::Escape), std::uint32_t('X'), 0u})
        EXPECT_EQ(p.send(Msg::SysKeyDown, key), 0);
    EXPECT_TRUE(p.ws.alive.count(FakeWindowSystem::kMain));
    EXPECT_FALSE(p.ws.quitPosted);
    EXPECT_FALSE(testing::fileExists(p / "install/Exif.dta"));
}

TEST(MainWindow, SizeKeepsTheLastRectangleWhenLParamIsZeroAndAsksForNothing) {
    auto s = testing::freshState();
    FakeWindowSystem ws;
    auto proc = [&](Msg m, std::intptr_t lp) { return mainWindowProc(*s, ws, FakeWindowSystem::kMain, m, 0, lp); };
    s->reloadPending = 0;
    EXPECT_EQ(proc(Msg::Size, makeLParam(1280, 1024)), 0);
    EXPECT_EQ(s->window.clientRect, (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(proc(Msg::Size, 0), 0);
    EXPECT_EQ(s->window.clientRect, (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(proc(Msg::Size, makeLParam(800, 600)), 0);
    EXPECT_EQ(s->window.clientRect, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(s->reloadPending, 0);
    EXPECT_EQ(ws.invalidateCount, 0);
}

// Esc ends the program whenever no new photo can be chosen.
TEST(Esc, EndsTheProgramWhenNoNewPhotoIsChosen) {
    enum class Start { CommandLine, EmptyInstallFolder, DialogThenCancel };
    for (Start start : {Start::CommandLine, Start::EmptyInstallFolder, Start::DialogThenCancel}) {
        SCOPED_TRACE(int(start));
        // An install folder that cannot be made (below a file) leaves installDir empty.
        Program p({"photos/a.jpg", "not-a-folder"},
                  start == Start::EmptyInstallFolder ? "not-a-folder/glimmora" : "install");
        if (start == Start::CommandLine) {
            ASSERT_TRUE(copyCommandLine(*p.s, p / "photos/a.jpg"));
        } else {
            p.ws.openDialogAnswers.push_back(p / "photos/a.jpg");
            p.ws.openDialogAnswers.push_back(std::nullopt);  // Cancel in the second dialog
        }
        ASSERT_EQ(createWindow(*p.s, p.ws), FakeWindowSystem::kMain);
        ASSERT_EQ(p.s->settings.installDir[0] == '\0', start == Start::EmptyInstallFolder);

        EXPECT_EQ(p.send(Msg::KeyDown, Key::Escape), 0);
        EXPECT_FALSE(p.ws.alive.count(FakeWindowSystem::kMain));
        EXPECT_TRUE(p.ws.quitPosted);
        EXPECT_EQ(p.ws.quitCode, 0);
        // Only the start-up dialog was shown, except when Cancel ended the second one.
        EXPECT_EQ(p.ws.count("openFileDialog"), start == Start::DialogThenCancel ? 2 : start == Start::CommandLine ? 0 : 1);
        EXPECT_EQ(testing::fileExists(p / "install/Exif.dta"), start != Start::EmptyInstallFolder);
        EXPECT_FALSE(testing::fileExists(p / "photos/Glimmora.ini"));
        EXPECT_FALSE(testing::fileExists(p / "photos/Exif.dta"));
    }
}

TEST(Esc, ReopensAChosenPhotoRescansAndKeepsThePan) {
    Program p({"first/a.jpg", "first/b.jpg", "second/c.bmp", "second/d.jpg", "second/e.jpg"});
    p.ws.openDialogAnswers.push_back(p / "first/b.jpg");
    ASSERT_EQ(p.startWith(""), FakeWindowSystem::kMain);
    ASSERT_EQ(p.s->list.currentIndex, 1);

    p.s->view.pan.scrollX = 40;
    p.s->view.pan.scrollY = -60;
    p.s->view.pan.stopLeft = 1;
    p.s->view.rotated = 1;
    p.s->reloadPending = 0;
    p.ws.openDialogAnswers.push_back(p / "second/c.bmp");
    EXPECT_EQ(p.ws.send(FakeWindowSystem::kMain, Msg::KeyDown, Key::Escape), 0);

    // The second dialog proposes the photo chosen last and opens in the folder viewed.
    ASSERT_EQ(p.ws.openRequests.size(), 2u);
    EXPECT_EQ(p.ws.openRequests[1].proposedName, p / "first/b.jpg");
    EXPECT_EQ(p.ws.openRequests[1].initialFolder, p / "first");
    EXPECT_TRUE(p.ws.alive.count(FakeWindowSystem::kMain));
    EXPECT_EQ(p.s->list.folder, p / "second");
    EXPECT_EQ(currentDirectory(), p.scratch.path());
    EXPECT_EQ(std::string(p.s->startUp.startPath.data()), p / "second/c.bmp");
    EXPECT_EQ(p.s->list.count(), 3);
    EXPECT_EQ(p.s->list.names, (std::vector<std::string>{"d.jpg", "e.jpg", "c.bmp"}));
    EXPECT_EQ(p.s->list.currentIndex, 2);
    EXPECT_EQ(p.s->reloadPending, 1);
    EXPECT_EQ(p.s->view.rotated, 0);
    EXPECT_EQ(p.s->view.pan.scrollX, 40);
    EXPECT_EQ(p.s->view.pan.scrollY, -60);
    EXPECT_EQ(p.s->view.pan.stopLeft, 1);
    EXPECT_TRUE(p.ws.paintPending);
    EXPECT_FALSE(p.ws.quitPosted);
}

// A typed name that names no file is still the photo asked for: listed where it sorts and
// current, so the repaint says it is not there.
TEST(Esc, ATypedNameThatDoesNotExistIsThePhotoAskedFor) {
    Program p({"first/a.jpg", "first/b.jpg", "first/c.jpg", "second/d.jpg"});
    p.ws.openDialogAnswers.push_back(p / "first/c.jpg");
    createWindow(*p.s, p.ws);
    ASSERT_EQ(p.s->list.currentIndex, 2);
    p.ws.openDialogAnswers.push_back(p / "second/typed.jpg");
    p.send(Msg::KeyDown, Key::Escape);
    EXPECT_EQ(std::string(p.s->list.folder.data()), p / "second");
    EXPECT_EQ(p.s->list.names, (std::vector<std::string>{"d.jpg", "typed.jpg"}));
    EXPECT_EQ(p.s->list.currentIndex, 1);
    EXPECT_STREQ(p.s->startUp.startFileName.data(), "typed.jpg");
}

}  // namespace
}  // namespace glimmora
