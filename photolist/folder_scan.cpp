#include "photolist/folder_scan.h"

#include <cstring>

#include "settings/settings_files.h"
#include "shell/os.h"

namespace glimmora {
namespace {

constexpr const char* kTooManyFiles = "There are over 2,000 files in this directory!";

// The position of the last '/' at positions n down to 1 of startPath; 0 when there is none.
int lastSeparator(const PathBuffer& path, int n) {
    for (int i = n; i >= 1; --i) {
        if (path[i] == '/') return i;
    }
    return 0;
}

void copyString(PathBuffer& to, const char* from) {
    std::size_t n = std::min(std::strlen(from), to.size() - 1);
    std::memcpy(to.data(), from, n);
    to[n] = '\0';
}

void readCurrentFolder(ViewerState& s) { os::getCurrentDirectory(s.currentFolder.data(), s.currentFolder.size()); }

bool sameIgnoringAsciiCase(std::string_view a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace

void startFromCommandLine(ViewerState& s) {
    int n = s.startPathLength;
    int sep = lastSeparator(s.startPath, n);
    if (sep == 0 && s.startPath[0] != '/') {
        // A bare name: the photo lies in the current directory, which stays as it is.
        copyString(s.startFileName, s.startPath.data());
        readCurrentFolder(s);
        copyString(s.startPath, s.currentFolder.data());
        return;
    }
    copyString(s.startFileName, s.startPath.data() + sep + 1);
    // A path directly below the root keeps its '/' as the folder.
    s.startPath[sep == 0 ? 1 : sep] = '\0';
    os::setCurrentDirectory(s.startPath.data());
    readCurrentFolder(s);
}

bool startFromDialog(ViewerState& s, WindowSystem& ws, WindowHandle owner) {
    OpenDialogParams& p = s.openDialogParams;
    p = OpenDialogParams{};
    p.filled = true;
    p.owner = owner;
    p.filterDescription = "*.jpg;*.bmp";
    p.filterPattern = " *.jpg;*.bmp";
    p.file = s.startPath.data();
    p.maxFile = s.startPath.size();
    p.fileTitle = s.startFileName.data();
    p.maxFileTitle = s.startFileName.size();
    p.initialDir = s.currentFolder.data();
    p.defaultExtension = "*.jpg";

    loadLastFolder(s);

    if (!ws.openFileDialog(p)) return false;
    enterPhotoFolder(s);
    return true;
}

void enterPhotoFolder(ViewerState& s) {
    int n = static_cast<int>(std::strlen(s.startPath.data()));
    int sep = lastSeparator(s.startPath, n);
    if (sep == 0 && s.startPath[0] != '/') {
        // No folder at all: the name is taken in the current directory.
        readCurrentFolder(s);
        copyString(s.startFileName, s.startPath.data());
        return;
    }
    if (sep == 0) {
        os::setCurrentDirectory("/");
    } else {
        s.startPath[sep] = '\0';
        os::setCurrentDirectory(s.startPath.data());
        s.startPath[sep] = '/';
    }
    readCurrentFolder(s);
    copyString(s.startFileName, s.startPath.data() + sep + 1);
}

void addPhotoName(ViewerState& s, std::string_view name) {
    NameBuffer& slot = s.photoNames[s.photoCount];
    std::size_t n = std::min(name.size(), slot.size() - 1);
    std::memcpy(slot.data(), name.data(), n);
    slot[n] = '\0';
    if (sameIgnoringAsciiCase(std::string_view(slot.data(), n), s.startFileName.data())) s.currentIndex = s.photoCount;
    s.photoCount += 1;
}

void scanFolder(ViewerState& s, WindowSystem& ws, WindowHandle owner) {
    for (NameBuffer& name : s.photoNames) name.fill('\0');
    s.photoCount = 0;
    for (std::string_view extension : {std::string_view(".jpg"), std::string_view(".bmp")}) {
        std::vector<std::string> names = os::findMatchingNames(extension);
        if (names.empty()) continue;  // nothing matched: the pass ends without a message
        for (const std::string& name : names) {
            if (s.photoCount >= kMaxPhotos) break;
            addPhotoName(s, name);
        }
        if (s.photoCount == kMaxPhotos) ws.messageBox(owner, kTooManyFiles, nullptr);
    }
}

void reopenPhoto(ViewerState& s, WindowSystem& ws, WindowHandle window) {
    if (s.installDir[0] == '\0' || !s.openDialogParams.filled || !ws.openFileDialog(s.openDialogParams)) {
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
