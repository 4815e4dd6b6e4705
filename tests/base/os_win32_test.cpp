// The OS module on Windows: drive roots, UNC names and both separators; files no one else may open
// meanwhile; the install folder from the registry, else under %APPDATA%.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/name_order.h"
#include "base/os.h"
#include "settings/settings_files.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using testing::ScratchFolder;

TEST(OsPaths, SplitAtTheLastSeparatorOfEitherKindKeepingTheRoot) {
    struct Case {
        const char* what;
        const char* path;
        const char* folder;
        const char* name;
        bool absolute;
    } cases[] = {
        {"a photo in a folder", "C:\\photos\\a.jpg", "C:\\photos", "a.jpg", true},
        {"separators of both kinds", "C:\\a\\b/c\\d.bmp", "C:\\a\\b/c", "d.bmp", true},
        {"forward slashes", "C:/photos/a.jpg", "C:/photos", "a.jpg", true},
        {"a photo at a drive root: the root keeps its separator", "C:\\a.jpg", "C:\\", "a.jpg", true},
        {"a folder ending in a separator: no name", "C:\\photos\\", "C:\\photos", "", true},
        {"a drive root alone", "C:\\", "C:\\", "", true},
        {"a photo at a share's root", "\\\\server\\share\\a.jpg", "\\\\server\\share\\", "a.jpg", true},
        {"a photo in a share's folder", "\\\\server\\share\\sub\\a.jpg", "\\\\server\\share\\sub", "a.jpg", true},
        {"a share alone", "\\\\server\\share", "\\\\server\\share", "", true},
        {"the current drive's root", "\\a.jpg", "\\", "a.jpg", false},
        {"the drive's own current directory", "C:a.jpg", "C:", "a.jpg", false},
        {"a relative path", "sub\\a.jpg", "sub", "a.jpg", false},
        {"a relative path with a forward slash", "sub/a.jpg", "sub", "a.jpg", false},
        {"a bare name: no folder", "a.jpg", "", "a.jpg", false},
        {"nothing", "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string_view path(c.path);
        os::PathSplit split = os::splitPath(path);
        EXPECT_EQ(path.substr(0, split.folderEnd), c.folder);
        EXPECT_EQ(path.substr(split.nameStart), c.name);
        EXPECT_EQ(os::isAbsolutePath(path), c.absolute);
    }
    EXPECT_TRUE(os::isPathSeparator('\\'));
    EXPECT_TRUE(os::isPathSeparator('/'));
    EXPECT_FALSE(os::isPathSeparator(':'));
}

TEST(OsPaths, JoinWithABackslashRefusingWhatDoesNotFit) {
    struct Case {
        const char* what;
        const char* folder;
        const char* name;
        std::size_t room;
        const char* joined;  // nullptr: refused
    } cases[] = {
        {"a folder and a name", "C:\\photos", "a.jpg", 64, "C:\\photos\\a.jpg"},
        {"a drive root: its separator not doubled", "C:\\", "a.jpg", 64, "C:\\a.jpg"},
        {"a folder ending in a forward slash", "C:/photos/", "a.jpg", 64, "C:/photos/a.jpg"},
        {"a share", "\\\\server\\share", "a.jpg", 64, "\\\\server\\share\\a.jpg"},
        {"no folder: the current drive's root", "", "Glimmora.ini", 64, "\\Glimmora.ini"},
        {"10 bytes and the terminator in 11: just fits", "C:\\f", "n.jpg", 11, "C:\\f\\n.jpg"},
        {"one byte short: refused", "C:\\f", "n.jpg", 10, nullptr},
        {"no room at all: refused", "C:\\f", "n.jpg", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<char, 64> to;
        to.fill('x');
        bool joined = os::joinPath(std::span<char>(to.data(), c.room), c.folder, c.name);
        EXPECT_EQ(joined, c.joined != nullptr);
        if (c.joined) {
            EXPECT_STREQ(to.data(), c.joined);
        } else if (c.room > 0) {
            EXPECT_EQ(to[0], '\0') << "a refused path leaves an empty string";
        }
        if (c.room < to.size()) {
            EXPECT_EQ(to[c.room], 'x') << "nothing past the room is touched";
        }
    }
}

TEST(Os, TheExecutableFolderHoldsTheRunningProgram) {
    std::string folder = os::executableFolder();
    ASSERT_TRUE(os::isAbsolutePath(folder)) << folder;
    EXPECT_TRUE(os::isDirectory(folder.c_str()));
    EXPECT_NE(folder.back(), '\\');
    EXPECT_EQ((std::string("Tintor") + os::executableSuffix), "Tintor.exe");
}

// Files are opened with share mode 0: while the viewer reads a photo or writes a settings file,
// no one else opens it, and the viewer fails to open a file someone else holds.
TEST(Os, AnOpenFileAdmitsNoSecondOpener) {
    ScratchFolder scratch;
    std::string photo = scratch.write("a.jpg", "abc");
    {
        os::File held = os::openForReading(photo.c_str());
        ASSERT_TRUE(held);
        EXPECT_FALSE(os::openForReading(photo.c_str()));
        EXPECT_FALSE(os::createForWriting(photo.c_str()));
        EXPECT_EQ(::GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    EXPECT_TRUE(os::openForReading(photo.c_str()));
}

TEST(Os, ReadingAtAnOffsetKeepsThePosition) {
    ScratchFolder scratch;
    os::File file = os::openForReading(scratch.write("a.bin", "0123456789").c_str());
    ASSERT_TRUE(file);
    char two[2] = {};
    ASSERT_EQ(os::readBytes(file, two, 2), 2u);
    char at[3] = {};
    EXPECT_EQ(os::readBytesAt(file, at, 3, 6), 3u);
    EXPECT_EQ(std::string(at, 3), "678");
    EXPECT_EQ(os::readBytes(file, two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "23");
}

TEST(Os, PagesComeZeroed) {
    const std::size_t size = std::size_t(3) << 20;
    auto* pages = static_cast<unsigned char*>(os::allocatePages(size));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages[0] | pages[size / 2] | pages[size - 1], 0);
    pages[size - 1] = 1;
    os::releasePages(pages, size);
    EXPECT_EQ(os::allocatePages(0), nullptr);
}

TEST(Os, FoldersAreMadeBelowADriveRoot) {
    ScratchFolder scratch;
    std::string deep = scratch.path() + "\\a\\b/c";
    EXPECT_TRUE(os::makeDirectories(deep));
    EXPECT_TRUE(os::isDirectory(deep.c_str()));
    EXPECT_TRUE(os::makeDirectories(deep));  // already there
    std::string blocked = scratch.write("file") + "\\sub";
    EXPECT_FALSE(os::makeDirectories(blocked));
}

// The registry value the installer writes, under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, put back
// as it was at the end.
class InstallDirValue {
public:
    explicit InstallDirValue(HKEY root) : root_(root) {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(root_, "Software\\Glimmora", 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            char value[os::kPathBytes + 1] = {};
            DWORD size = os::kPathBytes;
            if (::RegQueryValueExA(key, "Install_Dir", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                ERROR_SUCCESS) {
                old_ = std::string(value);
            }
            ::RegCloseKey(key);
        }
    }
    ~InstallDirValue() { old_ ? set(*old_) : remove(); }
    void set(const std::string& value, DWORD type = REG_SZ) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(root_, "Software\\Glimmora", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, "Install_Dir", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                         DWORD(value.size() + 1));
        ::RegCloseKey(key);
    }
    void set(const std::optional<std::string>& value, DWORD type) { value ? set(*value, type) : remove(); }
    void remove() { ::RegDeleteKeyValueA(root_, "Software\\Glimmora", "Install_Dir"); }

private:
    HKEY root_;
    std::optional<std::string> old_;
};

// The settings live in the user's own %APPDATA%\Glimmora whatever the registry says: an install
// folder under Program Files is not the user's to write. The registry names the install folder,
// HKEY_LOCAL_MACHINE's first, else the one of an install for the user alone; its settings are
// taken over into the user's folder once.
TEST(Os, TheSettingsFolderIsTheUsersOwnAndTakesOverTheInstallFoldersOnce) {
    ScratchFolder scratch;  // puts GLIMMORA_INSTALL_DIR back at the end
    ::unsetenv("GLIMMORA_INSTALL_DIR");
    std::string appData = scratch.makeFolder("roaming");
    std::string oldAppData = std::getenv("APPDATA") ? std::getenv("APPDATA") : "";
    ::setenv("APPDATA", appData.c_str(), 1);
    InstallDirValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    const std::string own = appData + "\\Glimmora";

    std::string forAll = scratch.makeFolder("Program Files\\Glimmora");
    std::string forOne = scratch.makeFolder("Local\\Programs\\Glimmora");
    // Made through the OS module: the A calls take it as UTF-8.
    std::string cyrillic = scratch.path() + "\\\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B";
    ASSERT_TRUE(os::makeDirectories(cyrillic));
    struct Case {
        const char* what;
        std::optional<std::string> machineValue, userValue;
        DWORD type;
        std::string installed;  // what installedFolder gives
    } cases[] = {
        {"for every user", forAll, forOne, REG_SZ, forAll},
        {"for one user", std::nullopt, forOne, REG_SZ, forOne},
        {"a name beyond ASCII", cyrillic, std::nullopt, REG_SZ, cyrillic},
        {"none", std::nullopt, std::nullopt, REG_SZ, ""},
        {"an empty value", std::string(), std::nullopt, REG_SZ, ""},
        {"not a string", forAll, std::nullopt, REG_BINARY, ""},
        {"longer than a path", "C:\\" + std::string(MAX_PATH, 'x'), std::nullopt, REG_SZ, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.set(c.machineValue, c.type);
        user.set(c.userValue, c.type);
        EXPECT_EQ(os::installedFolder(), c.installed);
        std::filesystem::remove_all(own);
        if (!c.installed.empty()) os::replaceFile((c.installed + "\\Glimmora.ini").c_str(), c.what, std::strlen(c.what));
        EXPECT_EQ(installFolder(), own);
        EXPECT_TRUE(os::isDirectory(own.c_str()));
        EXPECT_EQ(testing::fileExists(own + "\\Glimmora.ini"), !c.installed.empty());
        // Taken once: the user's own file is kept from then on.
        scratch.write("roaming\\Glimmora\\Glimmora.ini", "own");
        EXPECT_EQ(installFolder(), own);
        EXPECT_EQ(testing::readFile(own + "\\Glimmora.ini"), (std::vector<unsigned char>{'o', 'w', 'n'}));
        if (!c.installed.empty()) ::DeleteFileA((c.installed + "\\Glimmora.ini").c_str());
    }
    ::setenv("APPDATA", oldAppData.c_str(), 1);
}

// Paths are measured in UTF-16 characters, as the A calls of a UTF-8 program take them: a path of
// 259 Cyrillic characters (518 bytes) is a path, a folder of that kind is made, listed and entered.
TEST(OsPaths, ALongPathBeyondASCIIIsMeasuredInCharacters) {
    ScratchFolder scratch;
    const std::string letter = "\xD0\x96";  // two bytes, one character
    std::string folder = scratch.path();
    // Folders of at most 100 letters each, to a path of 240 characters.
    while (os::pathLength(folder) < 240) {
        folder += "\\";
        for (int i = 0; i < 100 && os::pathLength(folder) < 240; ++i) folder += letter;
    }
    ASSERT_EQ(os::pathLength(folder), 240u);
    ASSERT_GT(folder.size(), std::size_t(MAX_PATH));
    ASSERT_TRUE(os::makeDirectories(folder));
    EXPECT_EQ(os::enterableFolder(folder), folder);
    std::string name;
    while (os::pathLength(folder) + 1 + os::pathLength(name) + 4 < 259) name += letter;
    name += ".jpg";
    const std::string photo = folder + "\\" + name;
    ASSERT_EQ(os::pathLength(photo), 259u);
    {
        os::File file = os::createForWriting(photo.c_str());
        ASSERT_TRUE(file);
        ASSERT_TRUE(os::writeBytes(file, "ok", 2));
    }
    EXPECT_TRUE(os::openForReading(photo.c_str()));
    EXPECT_EQ(os::namesIn(folder, [](std::string_view listed) { return os::hasExtension(listed, ".jpg"); }),
              (std::vector<std::string>{name}));
    EXPECT_EQ(os::absoluteFrom(folder, name), photo);
    EXPECT_EQ(os::absoluteFrom(folder, name + "x"), "") << "260 characters";
}

}  // namespace
}  // namespace glimmora
