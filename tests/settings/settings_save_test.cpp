// Saving the settings: whole files or none, through links, and never into what is not a file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "settings/settings_files.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::ScratchFolder;
using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A viewer whose install folder is scratch/install, read as the start-up reads it.
std::unique_ptr<ViewerState> startedIn(const ScratchFolder& scratch) {
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    auto s = testing::freshState();
    readInstallDir(s->settings);
    s->view.fillScreen = fillScreenChosen(s->settings);
    return s;
}

enum class SaveRun { Killed, Finished, NotTraced };

// Runs saveSettings in a child that is killed as it is about to make its `callNumber`-th system
// call (1 is the first after it has started), as a crash or a power cut could stop the viewer at
// any point of the save. Finished when the save made fewer calls.
SaveRun saveKilledAtCall(ViewerState& s, int callNumber) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
        ::raise(SIGSTOP);
        saveSettings(s.settings, s.list.folder, s.view.fillScreen);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        if (child > 0) ::waitpid(child, &status, 0);
        return SaveRun::NotTraced;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    // Stops alternate between a call's entry and its exit; the kill comes at an entry, before the
    // kernel has done anything of that call.
    int entries = 0;
    bool atEntry = true;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) break;
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
        if (atEntry && ++entries == callNumber) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return SaveRun::Killed;
        }
        atEntry = !atEntry;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? SaveRun::Finished : SaveRun::NotTraced;
}

// The temporaries beside the settings files: the names that start with a dot.
int temporariesIn(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.path().filename().string()[0] == '.';
    return count;
}

// Killed before each system call of the save in turn, the viewer leaves each settings file either
// as it was or as the save meant it, whole: never empty, never cut short, never a mix. The
// temporaries the killed saves leave are removed by the next save.
TEST(SaveSettings, AKillAtAnyPointLeavesTheOldFileOrTheNewOneWhole) {
    ScratchFolder scratch;
    const Bytes oldFlags = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const Bytes newFlags = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::string oldFolder = "/photos/of/last/year";
    const std::string newFolder = "/photos/of/this/year, a longer name";
    scratch.write("install/Exif.dta", oldFlags);
    scratch.write("install/Glimmora.ini", oldFolder);
    auto s = startedIn(scratch);
    for (int i = 0; i < kCaptionFieldCount; ++i) s->settings.captionFields.flag(i) = newFlags[std::size_t(i)];
    s->view.fillScreen = newFlags[12] != 0;
    s->list.folder = newFolder;

    std::set<std::pair<bool, bool>> seen;  // (flags new, folder new) after a kill
    int leftTemporaries = 0;               // kills after which a temporary was left
    int call = 1;
    for (;; ++call) {
        SCOPED_TRACE("killed before system call " + std::to_string(call));
        const SaveRun run = saveKilledAtCall(*s, call);
        if (run == SaveRun::NotTraced) GTEST_SKIP() << "this system does not let a test trace its child";
        const Bytes flags = testing::readFile(scratch / "install/Exif.dta");
        const Bytes folder = testing::readFile(scratch / "install/Glimmora.ini");
        ASSERT_TRUE(flags == oldFlags || flags == newFlags) << flags.size() << " bytes";
        ASSERT_TRUE(folder == bytesOf(oldFolder) || folder == bytesOf(newFolder)) << folder.size() << " bytes";
        if (run == SaveRun::Finished) {
            EXPECT_EQ(flags, newFlags);
            EXPECT_EQ(folder, bytesOf(newFolder));
            EXPECT_EQ(temporariesIn(scratch / "install"), 0);
            break;
        }
        seen.insert({flags == newFlags, folder == bytesOf(newFolder)});
        leftTemporaries += temporariesIn(scratch / "install") > 0;
        // Put the old files back for the next run, as they were.
        scratch.write("install/Exif.dta", oldFlags);
        scratch.write("install/Glimmora.ini", oldFolder);
        ASSERT_LT(call, 2000) << "the save never finished";
    }
    // The kills fell before, between and after the two replacements.
    EXPECT_TRUE(seen.count({false, false}));
    EXPECT_TRUE(seen.count({false, true}));
    EXPECT_TRUE(seen.count({true, true}));
    EXPECT_GT(leftTemporaries, 0) << "no kill fell while a temporary stood beside a file";
    std::printf("the save made %d system calls; %d kills left a temporary\n", call - 1, leftTemporaries);
}

// Settings kept in a linked folder of dotfiles: the link stays a link, and the file it points to
// (through a relative link and a second one) gets the new settings whole, the old ones gone.
TEST(SaveSettings, ALinkedFileIsReplacedWholeAndTheLinkKept) {
    ScratchFolder scratch;
    scratch.write("dotfiles/glimmora/Exif.dta", Bytes(40, 7));  // longer than the settings
    scratch.makeFolder("install");
    std::filesystem::create_symlink("../dotfiles/glimmora/Exif.dta", scratch / "dotfiles/link-to-exif");
    std::filesystem::create_symlink(scratch / "dotfiles/link-to-exif", scratch / "install/Exif.dta");
    auto s = startedIn(scratch);
    EXPECT_EQ(s->settings.captionFields.flag(0), 7) << "read through the links";
    s->settings.captionFields.flag(0) = 1;
    saveSettings(s->settings, s->list.folder, s->view.fillScreen);

    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "install/Exif.dta"));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "dotfiles/link-to-exif"));
    EXPECT_EQ(testing::readFile(scratch / "dotfiles/glimmora/Exif.dta"), (Bytes{1, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    // Nothing left beside it but the file itself.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "dotfiles/glimmora")) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// A named pipe (or a link to one) called "Exif.dta" is neither read nor written: the start does
// not wait for a writer, the save for a reader, and the pipe stays a pipe.
TEST(SaveSettings, APipeNamedLikeTheFileIsLeftAlone) {
    for (bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "through a link" : "the pipe itself");
        ScratchFolder scratch;
        scratch.makeFolder("install");
        const std::string pipe = throughLink ? scratch / "pipe" : scratch / "install/Exif.dta";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        if (throughLink) std::filesystem::create_symlink(pipe, scratch / "install/Exif.dta");
        auto s = startedIn(scratch);
        EXPECT_EQ(s->showMenuHint, 1);
        EXPECT_EQ(s->view.fillScreen, 0);
        s->view.fillScreen = 1;
        s->list.folder = "/photos";
        saveSettings(s->settings, s->list.folder, s->view.fillScreen);
        struct stat info {};
        ASSERT_EQ(::stat(pipe.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        EXPECT_EQ(testing::readFile(scratch / "install/Glimmora.ini"), bytesOf("/photos"));
    }
}

}  // namespace
}  // namespace glimmora
