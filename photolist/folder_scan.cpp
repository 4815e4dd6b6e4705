#include "photolist/folder_scan.h"

#include <algorithm>
#include <cstring>

#include "settings/settings_files.h"
#include "base/os.h"

namespace glimmora {
namespace {

constexpr const char* kTooManyFiles = "There are over 2,000 files in this directory!";

// Makes the folder part of startPath current (a bare name stays in the current directory) and
// reads the current directory back into currentFolder. startPath is left as it was.
void enterFolderOf(ViewerState& s, os::PathSplit split) {
    if (split.folderEnd != 0) {
        char kept = s.startPath[split.folderEnd];
        s.startPath[split.folderEnd] = '\0';
        os::setCurrentDirectory(s.startPath.data());
        s.startPath[split.folderEnd] = kept;
    }
    os::getCurrentDirectory(s.currentFolder.data(), s.currentFolder.size());
}

// Copies `from` with its terminator. A string that does not fit is refused, never cut: `to` is
// left as it was and the caller decides what stands in its place.
[[nodiscard]] bool copyString(PathBuffer& to, std::string_view from) {
    if (from.size() + 1 > to.size()) return false;
    std::memcpy(to.data(), from.data(), from.size());
    to[from.size()] = '\0';
    return true;
}

// The start photo's name from startPath.
void takeStartFileName(ViewerState& s, os::PathSplit split) {
    std::string_view path(s.startPath.data());
    if (!copyString(s.startFileName, path.substr(std::min(split.nameStart, path.size())))) {
        // No start photo then: no listed name equals an empty one, so the scan keeps
        // currentIndex as for a name that is not found.
        s.startFileName[0] = '\0';
    }
}

bool sameIgnoringAsciiCase(std::string_view a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Asks for a photo in the open-file dialog, proposing startPath in currentFolder; the chosen full
// path replaces startPath. False when the dialog was cancelled, or never set up, or chose a path
// too long for startPath (refused, never cut).
bool askForPhoto(ViewerState& s, WindowSystem& ws) {
    if (!s.openDialogParams.filled) return false;
    std::string chosen = ws.openFileDialog({s.openDialogParams.owner, s.currentFolder.data(), s.startPath.data()});
    return !chosen.empty() && copyString(s.startPath, chosen);
}

}  // namespace

void startFromCommandLine(ViewerState& s) {
    std::size_t length = static_cast<std::size_t>(s.startPathLength);
    os::PathSplit split = os::splitPath(std::string_view(s.startPath.data(), length));
    takeStartFileName(s, split);
    enterFolderOf(s, split);
    // startPath keeps the folder part only; a bare name's folder is the current directory, so
    // that the caption of a failed decoding names the real folder.
    if (split.folderEnd != 0) {
        s.startPath[split.folderEnd] = '\0';
    } else if (!copyString(s.startPath, s.currentFolder.data())) {
        s.startPath[0] = '\0';  // no folder rather than part of one
    }
}

bool startFromDialog(ViewerState& s, WindowSystem& ws, WindowHandle owner) {
    s.openDialogParams = {true, owner};
    loadLastFolder(s);
    if (!askForPhoto(s, ws)) return false;
    enterPhotoFolder(s);
    return true;
}

void enterPhotoFolder(ViewerState& s) {
    os::PathSplit split = os::splitPath(s.startPath.data());
    enterFolderOf(s, split);
    takeStartFileName(s, split);
}

void addPhotoName(ViewerState& s, std::string_view name) {
    // A full list takes no more names, and a name its slot cannot hold whole is not listed:
    // a cut name would stand for some other file.
    if (s.photoCount >= kMaxPhotos) return;
    NameBuffer& slot = s.photoNames[s.photoCount];
    if (name.size() + 1 > slot.size()) return;
    std::memcpy(slot.data(), name.data(), name.size());
    slot[name.size()] = '\0';
    if (sameIgnoringAsciiCase(name, s.startFileName.data())) s.currentIndex = s.photoCount;
    s.photoCount += 1;
}

void scanFolder(ViewerState& s, WindowSystem& ws, WindowHandle owner) {
    for (NameBuffer& name : s.photoNames) name.fill('\0');
    s.photoCount = 0;
    ++s.listGeneration;
    for (std::string_view extension : {std::string_view(".jpg"), std::string_view(".bmp")}) {
        // Only the names that can still be listed are kept; the rest are only counted.
        os::MatchingNames found = os::findMatchingNames(extension, std::size_t(kMaxPhotos - s.photoCount));
        if (found.matched == 0) continue;  // nothing matched: the pass ends without a message
        for (const std::string& name : found.first) addPhotoName(s, name);
        if (s.photoCount == kMaxPhotos) ws.messageBox(owner, kTooManyFiles, nullptr);
    }
}

void reopenPhoto(ViewerState& s, WindowSystem& ws, WindowHandle window) {
    if (s.installDir[0] == '\0' || !askForPhoto(s, ws)) {
        ws.destroyWindow(window);
        return;
    }
    enterPhotoFolder(s);
    scanFolder(s, ws, window);
    s.reloadPending = 1;
    s.rotated = 0;
    ws.invalidate(s.mainWindow);
}

}  // namespace glimmora
