#include "photolist/folder_scan.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/os.h"
#include "settings/settings_files.h"

namespace glimmora {
namespace {

constexpr const char* kTooManyFiles = "There are over 2,000 files in this directory!";

// The folder viewed until now, from which a relative path is taken: the list's, else the start
// directory.
const std::string& viewedFolder(const ViewerState& s) {
    return s.list.folder.empty() ? s.startUp.startDirectory : s.list.folder;
}

// The list views the folder `folderPart` names (relative ones taken from `base`); a folder that
// cannot be entered, or none (a bare name), leaves it viewing `base`.
void enterFolder(PhotoList& list, std::string_view folderPart, const std::string& base) {
    std::string entered;
    if (!folderPart.empty()) entered = os::enterableFolder(os::absoluteFrom(base, folderPart));
    list.folder = entered.empty() ? base : entered;
}

// The start photo's name from `path`.
void takeStartFileName(ViewerState& s, std::string_view path, os::PathSplit split) {
    s.startUp.startFileName.assign(path.substr(std::min(split.nameStart, path.size())));
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
    });
}

// Asks for a photo in the open-file dialog, proposing startPath in `initialFolder`; the chosen full
// path replaces startPath. False when the dialog was cancelled or never set up. A path too long
// to be a path is refused, never cut, and never taken for a cancel: the user is told, and asked
// again.
bool askForPhoto(ViewerState& s, WindowSystem& ws, const std::string& initialFolder) {
    if (!s.startUp.openDialog.filled) return false;
    for (;;) {
        std::string chosen = ws.openFileDialog({s.startUp.openDialog.owner, initialFolder, s.startUp.startPath});
        if (chosen.empty()) return false;
        if (os::fitsPath(chosen)) {
            s.startUp.startPath = std::move(chosen);
            return true;
        }
        ws.messageBox(s.startUp.openDialog.owner, pathTooLongText(), "Glimmora");
    }
}

}  // namespace

std::string pathTooLongText() {
    return "The photo path is longer than a path can be (" + std::to_string(kPathSize - 1) + " " +
           os::pathLengthUnit + ").";
}

void startFromCommandLine(ViewerState& s) {
    const std::string typed = s.startUp.startPath;
    const os::PathSplit split = os::splitPath(typed);
    takeStartFileName(s, typed, split);
    enterFolder(s.list, std::string_view(typed).substr(0, split.folderEnd), s.startUp.startDirectory);
    // startPath keeps the folder part only; a bare name's folder is the one viewed, so that the
    // caption of a failed decoding names the real folder.
    s.startUp.startPath = split.folderEnd != 0 ? typed.substr(0, split.folderEnd) : s.list.folder;
}

bool startFromDialog(ViewerState& s, WindowSystem& ws, WindowHandle owner) {
    s.startUp.openDialog = {true, owner};
    loadLastFolder(s.settings);
    if (!askForPhoto(s, ws, s.settings.lastFolder)) return false;
    // Until the chosen folder is entered, the last folder is the one viewed, when it can be.
    enterFolder(s.list, s.settings.lastFolder, s.startUp.startDirectory);
    enterPhotoFolder(s);
    return true;
}

void enterPhotoFolder(ViewerState& s) {
    const std::string path = s.startUp.startPath;
    const os::PathSplit split = os::splitPath(path);
    const std::string base = viewedFolder(s);
    enterFolder(s.list, std::string_view(path).substr(0, split.folderEnd), base);
    takeStartFileName(s, path, split);
}

void addPhotoName(ViewerState& s, std::string_view name) {
    // A full list takes no more names, and a name longer than a name can be is not listed: it
    // could not be shown whole on the strip.
    if (s.list.count() >= kMaxPhotos || !os::fitsName(name)) return;
    if (sameIgnoringAsciiCase(name, s.startUp.startFileName)) s.list.currentIndex = s.list.count();
    s.list.names.emplace_back(name);
}

void scanFolder(ViewerState& s, WindowSystem& ws, WindowHandle owner) {
    s.list.names.clear();
    ++s.list.generation;
    for (std::string_view extension : {std::string_view(".jpg"), std::string_view(".bmp")}) {
        // Only the names that can still be listed are kept; the rest are only counted.
        os::MatchingNames found =
            os::findMatchingNames(s.list.folder, extension, std::size_t(kMaxPhotos - s.list.count()));
        if (found.matched == 0) continue;  // nothing matched: the pass ends without a message
        for (const std::string& name : found.first) addPhotoName(s, name);
        if (s.list.count() == kMaxPhotos) ws.messageBox(owner, kTooManyFiles, nullptr);
    }
}

void reopenPhoto(ViewerState& s, WindowSystem& ws, WindowHandle window) {
    if (s.settings.installDir.empty() || !askForPhoto(s, ws, s.list.folder)) {
        ws.destroyWindow(window);
        return;
    }
    enterPhotoFolder(s);
    scanFolder(s, ws, window);
    s.reloadPending = true;
    s.view.rotated = false;
    ws.invalidate(s.window.handle);
}

}  // namespace glimmora
