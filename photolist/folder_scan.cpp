#include "photolist/folder_scan.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/os.h"
#include "photolist/photo_extensions.h"
#include "settings/settings_files.h"

namespace glimmora {
namespace {

// The folder viewed until now, from which a relative path is taken: the list's, else the start
// directory.
const std::string& viewedFolder(const ViewerState& s) {
    return s.list.folder.empty() ? s.startUp.startDirectory : s.list.folder;
}

// The list views the folder `folderPart` names (relative ones taken from `base`); none (a bare
// name) leaves it viewing `base`. A folder that cannot be entered leaves it viewing `base` too,
// unless `photoAsked`: the folder of the photo asked for is then viewed as named, found empty, so
// that the photo is said to be missing rather than one of the same name shown from elsewhere.
void enterFolder(PhotoList& list, std::string_view folderPart, const std::string& base, bool photoAsked) {
    std::string entered;
    if (!folderPart.empty()) {
        const std::string named = os::absoluteFrom(base, folderPart);
        entered = os::enterableFolder(named);
        if (entered.empty() && photoAsked) entered = named;
    }
    list.folder = entered.empty() ? base : entered;
}

// The start photo's name from `path`.
void takeStartFileName(ViewerState& s, std::string_view path, os::PathSplit split) {
    s.startUp.startFileName.assign(path.substr(std::min(split.nameStart, path.size())));
}

// NTFS's order of names; two that differ only in ASCII letter case (which Linux file systems
// hold side by side) by their bytes, so that the order never depends on the directory's.
bool nameBefore(std::string_view a, std::string_view b) {
    if (os::ntfsNameLess(a, b)) return true;
    return !os::ntfsNameLess(b, a) && a < b;
}

// The list's order: the JPEG kinds, then bitmaps, then the other kinds (a name of no listed
// extension among them), each group in the order of the names.
bool listedBefore(std::string_view a, std::string_view b) {
    auto rank = [](std::string_view name) {
        const PhotoGroup group = photoGroupOf(name);
        return group == PhotoGroup::None ? int(PhotoGroup::Other) : int(group);
    };
    const int ra = rank(a), rb = rank(b);
    return ra != rb ? ra < rb : nameBefore(a, b);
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
    enterFolder(s.list, std::string_view(typed).substr(0, split.folderEnd), s.startUp.startDirectory, true);
    // startPath keeps the folder part only; a bare name's folder is the one viewed, so that the
    // caption of a failed decoding names the real folder.
    s.startUp.startPath = split.folderEnd != 0 ? typed.substr(0, split.folderEnd) : s.list.folder;
}

bool startFromDialog(ViewerState& s, WindowSystem& ws, WindowHandle owner) {
    s.startUp.openDialog = {true, owner};
    loadLastFolder(s.settings);
    if (!askForPhoto(s, ws, s.settings.lastFolder)) return false;
    // Until the chosen folder is entered, the last folder is the one viewed, when it can be.
    enterFolder(s.list, s.settings.lastFolder, s.startUp.startDirectory, false);
    enterPhotoFolder(s);
    return true;
}

void enterPhotoFolder(ViewerState& s) {
    const std::string path = s.startUp.startPath;
    const os::PathSplit split = os::splitPath(path);
    const std::string base = viewedFolder(s);
    enterFolder(s.list, std::string_view(path).substr(0, split.folderEnd), base, true);
    takeStartFileName(s, path, split);
}

void scanFolder(ViewerState& s) {
    PhotoList& list = s.list;
    ++list.generation;
    // A name longer than a name can be is not listed: it could not be shown whole on the strip.
    list.names = os::namesIn(list.folder, [](std::string_view name) {
        return os::fitsName(name) && photoGroupOf(name) != PhotoGroup::None;
    });
    // The groups are told apart once a name, then each is sorted by name alone: the order of
    // listedBefore at a fraction of its cost on a large folder.
    auto& names = list.names;
    const auto bitmapsStart = std::stable_partition(names.begin(), names.end(), [](const std::string& name) {
        return photoGroupOf(name) == PhotoGroup::Jpeg;
    });
    const auto othersStart = std::stable_partition(bitmapsStart, names.end(), [](const std::string& name) {
        return photoGroupOf(name) == PhotoGroup::Bitmap;
    });
    const auto byName = [](const std::string& a, const std::string& b) { return nameBefore(a, b); };
    std::sort(names.begin(), bitmapsStart, byName);
    std::sort(bitmapsStart, othersStart, byName);
    std::sort(othersStart, names.end(), byName);

    const std::string& asked = s.startUp.startFileName;
    if (asked.empty()) return;  // a folder's path alone: its first photo, or whichever was current
    auto named = std::find(list.names.begin(), list.names.end(), asked);
    if (named == list.names.end() && os::kNamesIgnoreCase)
        named = std::find_if(list.names.begin(), list.names.end(),
                             [&](const std::string& name) { return sameIgnoringAsciiCase(name, asked); });
    if (named == list.names.end()) {
        // Not among the folder's photos (another extension, a name that is not there): still the
        // photo asked for, listed where its name sorts, so that it is shown or said to be
        // unshowable, and the folder's photos are a step away.
        named = list.names.insert(std::upper_bound(list.names.begin(), list.names.end(), asked, listedBefore), asked);
    }
    list.currentIndex = int(named - list.names.begin());
}

void reopenPhoto(ViewerState& s, WindowSystem& ws, WindowHandle window) {
    if (s.settings.installDir.empty() || !askForPhoto(s, ws, s.list.folder)) {
        ws.destroyWindow(window);
        return;
    }
    enterPhotoFolder(s);
    scanFolder(s);
    s.reloadPending = true;
    s.view.rotated = false;
    s.view.quarterTurns = 0;
    s.view.zoom = Zoom{};
    ws.invalidate(s.window.handle);
}

}  // namespace glimmora
