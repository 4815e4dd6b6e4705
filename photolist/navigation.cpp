#include "photolist/navigation.h"

#include <array>
#include <cstring>
#include <string_view>

#include "base/os.h"

namespace glimmora {
namespace {

bool listIsEmpty(const ViewerState& s) { return s.photoCount <= 0; }

}  // namespace

void resetScrollState(ViewerState& s) {
    s.scrollX = 0;
    s.scrollY = 0;
    s.stopUp = 0;
    s.stopDown = 0;
    s.stopLeft = 0;
    s.stopRight = 0;
}

void showPhoto(ViewerState& s, WindowSystem& ws) {
    s.reloadPending = 1;
    s.rotated = 0;
    ws.invalidate(s.mainWindow);
}

// At either end nothing but the pan state changes: the screen keeps the panned view, and the next
// rebuild starts centred again.
void nextPhoto(ViewerState& s, WindowSystem& ws) {
    resetScrollState(s);
    s.stepDirection = 1;
    if (s.currentIndex >= s.photoCount - 1) return;
    ++s.currentIndex;
    showPhoto(s, ws);
}

void previousPhoto(ViewerState& s, WindowSystem& ws) {
    resetScrollState(s);
    s.stepDirection = -1;
    if (s.currentIndex <= 0) return;
    --s.currentIndex;
    showPhoto(s, ws);
}

void firstPhoto(ViewerState& s, WindowSystem& ws) {
    resetScrollState(s);
    if (listIsEmpty(s)) return;
    s.stepDirection = 1;  // from the first photo the only way is forward
    s.currentIndex = 0;
    showPhoto(s, ws);
}

void lastPhoto(ViewerState& s, WindowSystem& ws) {
    resetScrollState(s);
    if (listIsEmpty(s)) return;
    s.stepDirection = -1;
    s.currentIndex = s.photoCount - 1;
    showPhoto(s, ws);
}

void deleteCurrentPhoto(ViewerState& s, WindowSystem& ws) {
    if (listIsEmpty(s) || s.currentIndex < 0 || s.currentIndex >= s.photoCount) return;

    // The photo sent away is always the one shown. Without the folder's absolute path (the
    // current directory could not be read) the path would name some other file: send nothing.
    std::string_view folder(s.currentFolder.data(), ::strnlen(s.currentFolder.data(), kPathSize));
    if (!os::isAbsolutePath(folder)) return;
    std::array<char, kDeletePathSize> deletePath{};
    const char* name = s.photoNames[std::size_t(s.currentIndex)].data();
    if (!os::joinPath(deletePath, folder, {name, ::strnlen(name, kNameSize)})) return;

    // Declined or failed: the list, the index, the pan state and the screen stay as they were.
    if (ws.moveToTrash(s.mainWindow, deletePath.data()) != TrashOutcome::Moved) return;

    int last = s.photoCount - 1;
    for (int i = s.currentIndex; i < last; ++i) s.photoNames[std::size_t(i)] = s.photoNames[std::size_t(i) + 1];
    s.photoNames[std::size_t(last)].fill('\0');
    if (s.currentIndex == last) --s.currentIndex;
    --s.photoCount;
    ++s.listGeneration;  // a photo decoded ahead named a place in the old list

    // The pan offsets and the half turn carry over to the photo that takes this one's place.
    s.reloadPending = 1;
    ws.pause(1000);
    ws.invalidate(s.mainWindow);
}

}  // namespace glimmora
