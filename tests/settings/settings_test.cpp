// The install folder and the two settings files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "settings/settings_files.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::ScratchFolder;
using Bytes = std::vector<unsigned char>;

// Sets or unsets an environment variable for one test and puts it back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The twelve caption flags as read, then the Fill Screen byte.
Bytes flagsOf(const ViewerState& s) {
    Bytes flags;
    for (int i = 0; i < kCaptionFieldCount; ++i) flags.push_back(s.settings.captionFields.flag(i));
    flags.push_back(s.settings.record[kFillScreenByte]);
    return flags;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

#ifndef _WIN32
// The folder chosen from the POSIX environment; tests/base/os_win32_test.cpp checks the
// registry value and %APPDATA% that Windows uses instead.
// With the three variables as given, readInstallDir chooses `expected` ("" for none), builds the
// settings file's path in it and leaves the folder existing.
void expectInstallDir(const std::optional<std::string>& install, const std::optional<std::string>& xdg,
                      const std::optional<std::string>& home, const std::string& expected) {
    EnvVar installVar("GLIMMORA_INSTALL_DIR", install);
    EnvVar xdgVar("XDG_CONFIG_HOME", xdg);
    EnvVar homeVar("HOME", home);
    auto s = testing::freshState();
    readInstallDir(s->settings);
    EXPECT_EQ(std::string(s->settings.installDir.data()), expected);
    EXPECT_EQ(std::string(s->settings.exifSettingsPath.data()), expected.empty() ? "" : expected + "/Exif.dta");
    if (!expected.empty()) {
        EXPECT_TRUE(std::filesystem::is_directory(expected));
    }
}

TEST(InstallDir, TheSettingsFolderIsChosenAndCreatedWhenMissing) {
    struct Case {
        const char* name;
        std::optional<std::string> install, xdg, home;
        std::string expected;  // relative to the scratch folder; "" for none
    } cases[] = {
        {"install dir", "I/a/b", "X", "H", "I/a/b"},
        {"xdg", std::nullopt, "X/conf", "H", "X/conf/glimmora"},
        {"empty install dir", "", "X/conf", "H", "X/conf/glimmora"},
        {"home", std::nullopt, std::nullopt, "H/me", "H/me/.config/glimmora"},
        {"empty xdg", std::nullopt, "", "H/me", "H/me/.config/glimmora"},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, ""},
        {"cannot be made", "F/below-a-file", "X", "H", ""},  // no fallback to the next
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        scratch.write("F");
        auto in = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->empty()) return v;
            return scratch / *v;
        };
        expectInstallDir(in(c.install), in(c.xdg), in(c.home), c.expected.empty() ? "" : scratch / c.expected);
    }
}

// A relative folder is taken from the start directory; a relative XDG_CONFIG_HOME is not a valid
// one.
TEST(InstallDir, RelativeFoldersAreTakenFromTheStartDirectory) {
    struct Case {
        const char* name;
        std::optional<std::string> install, xdg, home;  // as given; "ABS" stands for the scratch folder
        std::string expected;                           // relative to the scratch folder; "" for none
    } cases[] = {
        {"relative install dir", "relcfg", "ABS/X", "ABS/H", "relcfg"},
        {"relative install dir below", "a/../b/cfg", std::nullopt, std::nullopt, "a/../b/cfg"},
        {"relative xdg is ignored", std::nullopt, "X/conf", "ABS/H", "H/.config/glimmora"},
        {"relative xdg and no home", std::nullopt, "X/conf", std::nullopt, ""},
        {"relative home", std::nullopt, std::nullopt, "H", "H/.config/glimmora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        scratch.makeFolder("a");
        std::filesystem::current_path(scratch.path());
        auto given = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->rfind("ABS", 0) != 0) return v;
            return scratch.path() + v->substr(3);
        };
        expectInstallDir(given(c.install), given(c.xdg), given(c.home), c.expected.empty() ? "" : scratch / c.expected);
        EXPECT_FALSE(std::filesystem::exists(scratch / "X"));
    }
}
#endif

// A relative install folder is fixed against the start directory when it is read, and written
// there whatever folder is being viewed.
TEST(SaveSettings, ARelativeInstallFolderIsWrittenWhereItWasRead) {
    ScratchFolder scratch;
    std::filesystem::current_path(scratch.path());
    ::setenv("GLIMMORA_INSTALL_DIR", "relcfg", 1);
    scratch.write("relcfg/Exif.dta", Bytes{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    std::string viewed = scratch.makeFolder("photos");
    auto s = testing::freshState();
    readInstallDir(s->settings);
    ASSERT_EQ(s->settings.captionFields.showDateTime, 1);
    s->view.fillScreen = fillScreenChosen(s->settings);
    s->list.folder = viewed;
    saveSettings(s->settings, s->list.folder, s->view.fillScreen);
    EXPECT_EQ(testing::readFile(scratch / "relcfg/Glimmora.ini"), bytesOf(viewed));
    EXPECT_EQ(testing::readFile(scratch / "relcfg/Exif.dta"), (Bytes{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(std::filesystem::exists(scratch / "photos/relcfg"));
    EXPECT_TRUE(std::filesystem::is_empty(viewed));
}

TEST(ExifSettings, TheFileSetsTheFlagsAndOnlyCaptionBytesClearTheHint) {
    struct Case {
        const char* name;
        std::optional<Bytes> file;  // nullopt: no file
        Bytes flags;                // the twelve caption flags, then fillScreen
        int showMenuHint;
    } cases[] = {
        {"camera and fill", Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0},
        {"fill only", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 1},
        {"white balance", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}, 0},
        {"five bytes", Bytes{0, 2, 0, 4, 255}, Bytes{0, 2, 0, 4, 255, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"twenty bytes", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
         Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0},
        {"empty", Bytes{}, Bytes(13, 0), 1},
        {"missing", std::nullopt, Bytes(13, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
        if (c.file) scratch.write("install/Exif.dta", *c.file);
        auto s = testing::freshState();
        EXPECT_EQ(readInstallDir(s->settings), c.file && !c.file->empty());
        EXPECT_EQ(flagsOf(*s), c.flags);
        EXPECT_EQ(fillScreenChosen(s->settings), c.flags[kFillScreenByte] != 0);
        EXPECT_EQ(!anyCaptionFieldChosen(s->settings), c.showMenuHint);
    }
}

TEST(ExifSettings, AFolderNamedLikeTheFileIsNotRead) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.makeFolder("install/Exif.dta");
    auto s = testing::freshState();
    EXPECT_FALSE(readInstallDir(s->settings));
    EXPECT_EQ(flagsOf(*s), Bytes(13, 0));
    EXPECT_FALSE(anyCaptionFieldChosen(s->settings));
}

// What is read comes back unchanged at exit, always as 13 bytes; the Fill Screen byte too while
// the mode it stands for holds.
TEST(SaveSettings, WritesTheFlagsBackAsReadAndTheFolderWithoutALineEnd) {
    struct Case {
        const char* name;
        std::optional<Bytes> file;
        Bytes saved;
    } cases[] = {
        {"value 2 stays 2", Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        {"five bytes", Bytes{1, 1, 1, 1, 1}, Bytes{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"twenty bytes", Bytes(20, 3), Bytes(13, 3)},
        {"no file", std::nullopt, Bytes(13, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
        if (c.file) scratch.write("install/Exif.dta", *c.file);
        std::string viewed = scratch.makeFolder("photos");
        auto s = testing::freshState();
        readInstallDir(s->settings);
        s->view.fillScreen = fillScreenChosen(s->settings);
        s->list.folder = viewed;
        saveSettings(s->settings, s->list.folder, s->view.fillScreen);
        EXPECT_EQ(testing::readFile(scratch / "install/Exif.dta"), c.saved);
        EXPECT_EQ(testing::readFile(scratch / "install/Glimmora.ini"), bytesOf(viewed));
    }
}

TEST(SaveSettings, ChangesOfTheRunAreSaved) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    auto s = testing::freshState();
    readInstallDir(s->settings);
    s->settings.captionFields.showFlash = 1;
    s->settings.captionFields.showCamera = 7;
    s->view.fillScreen = true;
    saveSettings(s->settings, s->list.folder, s->view.fillScreen);
    EXPECT_EQ(testing::readFile(scratch / "install/Exif.dta"), (Bytes{7, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(testing::readFile(scratch / "install/Glimmora.ini"), Bytes{});
}

// The Fill Screen byte read stays as it was while the mode holds; switched, it is 0 or 1.
TEST(SaveSettings, TheFillScreenByteKeepsItsValueWhileItsModeHolds) {
    for (bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "switched" : "kept");
        ScratchFolder scratch;
        ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
        scratch.write("install/Exif.dta", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9});
        auto s = testing::freshState();
        ASSERT_TRUE(readInstallDir(s->settings));
        s->view.fillScreen = fillScreenChosen(s->settings);
        if (switched) s->view.fillScreen = !s->view.fillScreen;
        saveSettings(s->settings, s->list.folder, s->view.fillScreen);
        EXPECT_EQ(testing::readFile(scratch / "install/Exif.dta").back(), switched ? 0 : 9);
    }
}

// A file that cannot be written is told on standard error, by its path, and the other is still
// written; a save that fails is never dropped unseen.
TEST(SaveSettings, AFileThatCannotBeCreatedIsToldAndLeavesTheOtherWritten) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    scratch.makeFolder("install/Exif.dta");
    auto s = testing::freshState();
    readInstallDir(s->settings);
    s->list.folder = "/photos";
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(saveSettings(s->settings, s->list.folder, s->view.fillScreen));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "glimmora: cannot save the settings: " + (scratch / "install/Exif.dta") + " could not be written\n");
    EXPECT_EQ(testing::readFile(scratch / "install/Glimmora.ini"), bytesOf("/photos"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "install/Exif.dta"));

    std::filesystem::remove(scratch / "install/Exif.dta");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(saveSettings(s->settings, s->list.folder, s->view.fillScreen));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Settings an earlier version kept in the install folder are taken over by the user's own folder
// once: only while that holds neither file, and each file as it was.
TEST(TakeOverSettings, CopiesTheInstallFoldersFilesOnlyIntoAFolderThatHasNone) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> installed, own;
        bool taken;
        std::vector<std::pair<const char*, std::string>> after;  // the own folder's files
    } cases[] = {
        {"both taken", {{"Exif.dta", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x01"}, {"Glimmora.ini", "/p"}}, {}, true,
         {{"Exif.dta", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x01"}, {"Glimmora.ini", "/p"}}},
        {"one taken", {{"Glimmora.ini", "/p"}}, {}, true, {{"Glimmora.ini", "/p"}, {"Exif.dta", ""}}},
        {"the own folder has one already", {{"Exif.dta", "old"}, {"Glimmora.ini", "/p"}}, {{"Glimmora.ini", "/q"}}, false,
         {{"Glimmora.ini", "/q"}, {"Exif.dta", ""}}},
        {"nothing to take", {}, {}, false, {{"Glimmora.ini", ""}, {"Exif.dta", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::string installed = scratch.makeFolder("Program Files/Glimmora");
        const std::string own = scratch.makeFolder("AppData/Glimmora");
        for (const auto& [name, bytes] : c.installed) scratch.write(std::string("Program Files/Glimmora/") + name, bytes);
        for (const auto& [name, bytes] : c.own) scratch.write(std::string("AppData/Glimmora/") + name, bytes);
        EXPECT_EQ(takeOverSettings(installed, own), c.taken);
        for (const auto& [name, bytes] : c.after) {
            const std::string path = scratch / (std::string("AppData/Glimmora/") + name);
            if (bytes.empty()) EXPECT_FALSE(testing::fileExists(path)) << name;
            else EXPECT_EQ(testing::readFile(path), bytesOf(bytes)) << name;
        }
        // Once taken, the own folder keeps its own: a second run takes nothing.
        EXPECT_FALSE(takeOverSettings(installed, own));
    }
}

// Should the install folder vanish during the run, the folder file is not dropped into the
// folder being viewed (which may hold a file of that name of the user's).
TEST(SaveSettings, AVanishedInstallFolderWritesNothingElsewhere) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    std::string viewed = scratch.makeFolder("photos");
    scratch.write("photos/Glimmora.ini", "the user's own");
    auto s = testing::freshState();
    readInstallDir(s->settings);
    std::filesystem::remove_all(scratch / "install");
    s->list.folder = viewed;
    saveSettings(s->settings, s->list.folder, s->view.fillScreen);
    EXPECT_EQ(testing::readFile(scratch / "photos/Glimmora.ini"), bytesOf("the user's own"));
    EXPECT_FALSE(testing::fileExists(scratch / "photos/Exif.dta"));
    EXPECT_FALSE(testing::fileExists(scratch / "install"));
}

// "Glimmora.ini" is read only when its bytes and a terminator fit a path.
TEST(LastFolder, ReadWholeAtItsLimitAndNotAtAllBeyond) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    // The longest folder a path holds with its terminator.
    std::string atLimit(kPathSize - 1, 'f');
    atLimit[0] = '/';
    for (bool over : {false, true}) {
        SCOPED_TRACE(over ? "over" : "at the limit");
        std::string content = over ? atLimit + "g" : atLimit;
        scratch.write("install/Glimmora.ini", content);
        std::filesystem::current_path(scratch.path());
        auto s = testing::freshState();
        readInstallDir(s->settings);
        loadLastFolder(s->settings);
        EXPECT_EQ(s->settings.lastFolder, over ? "" : content);
        EXPECT_EQ(std::filesystem::current_path().string(), scratch.path());
    }
}

TEST(LastFolder, ReadsTheStoredFolderAsBareBytes) {
    ScratchFolder scratch;
    ::setenv("GLIMMORA_INSTALL_DIR", (scratch / "install").c_str(), 1);
    std::string folder = scratch.makeFolder("my photos");
    scratch.write("install/Glimmora.ini", folder);
    auto s = testing::freshState();
    readInstallDir(s->settings);
    const std::string here = std::filesystem::current_path().string();
    loadLastFolder(s->settings);
    EXPECT_EQ(s->settings.lastFolder, folder);
    EXPECT_EQ(std::filesystem::current_path().string(), here);
    // Missing: nothing read.
    std::filesystem::remove(scratch / "install/Glimmora.ini");
    auto fresh = testing::freshState();
    readInstallDir(fresh->settings);
    loadLastFolder(fresh->settings);
    EXPECT_EQ(fresh->settings.lastFolder, "");
}

// An install folder whose file paths would not fit is refused for the files, never cut.
TEST(InstallDir, AFolderTooLongForItsFilePathsReadsAndWritesNothing) {
    ScratchFolder scratch;
    std::string folder = scratch.path();
    while (folder.size() + 1 + 8 < std::size_t(kPathSize) - 1) folder += testing::kSeparator + std::string(200, 'd');
    folder.resize(kPathSize - 1 - 1 - 8 + 1);  // one byte too long for "/Exif.dta" and its terminator
    if (folder.back() == testing::kSeparator) folder.back() = 'e';
    ::setenv("GLIMMORA_INSTALL_DIR", folder.c_str(), 1);
    auto s = testing::freshState();
    readInstallDir(s->settings);
    ASSERT_EQ(std::string(s->settings.installDir.data()), folder);
    EXPECT_STREQ(s->settings.exifSettingsPath.data(), "");
    s->settings.captionFields.showCamera = 1;
    saveSettings(s->settings, s->list.folder, s->view.fillScreen);
    loadLastFolder(s->settings);
    EXPECT_EQ(s->settings.lastFolder, "");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace glimmora
