#include "photolist/navigation.h"

#include <string>

#include "photolist/trash_undo.h"

namespace glimmora {

void resetScrollState(ViewerState& s) { s.view.pan = PanState{}; }

void showPhoto(ViewerState& s, WindowSystem& ws) {
    s.reloadPending = true;
    s.view.rotated = false;
    s.view.quarterTurns = 0;
    s.view.zoom = Zoom{};
    ws.invalidate(s.window.handle);
}

// At either end nothing but the pan state changes: the screen keeps the panned view, and the next
// rebuild starts centred again.
void nextPhoto(ViewerState& s, WindowSystem& ws) {
    resetScrollState(s);
    s.list.stepDirection = 1;
    if (s.list.currentIndex >= s.list.count() - 1) return;
    ++s.list.currentIndex;
    showPhoto(s, ws);
}

void previousPhoto(ViewerState& s, WindowSystem& ws) {
    resetScrollState(s);
    s.list.stepDirection = -1;
    if (s.list.currentIndex <= 0) return;
    --s.list.currentIndex;
    showPhoto(s, ws);
}

void firstPhoto(ViewerState& s, WindowSystem& ws) {
    resetScrollState(s);
    if (s.list.count() == 0) return;
    s.list.stepDirection = 1;  // from the first photo the only way is forward
    s.list.currentIndex = 0;
    showPhoto(s, ws);
}

void lastPhoto(ViewerState& s, WindowSystem& ws) {
    resetScrollState(s);
    if (s.list.count() == 0) return;
    s.list.stepDirection = -1;
    s.list.currentIndex = s.list.count() - 1;
    showPhoto(s, ws);
}

void deleteCurrentPhoto(ViewerState& s, WindowSystem& ws) {
    PhotoList& list = s.list;
    // The photo sent away is always the one shown, by its full path; without one (no such entry,
    // no absolute folder) nothing is sent.
    const std::string path = list.pathOf(list.currentIndex);
    if (path.empty()) return;

    // Declined or failed: the list, the index, the pan state and the screen stay as they were.
    std::string item;
    const TrashOutcome outcome = ws.moveToTrash(s.window.handle, path.c_str(), item);
    if (outcome != TrashOutcome::Moved && outcome != TrashOutcome::Deleted) return;

    list.names.erase(list.names.begin() + list.currentIndex);
    // Only the trash gives a photo back: one deleted for good is not remembered for Ctrl+Z.
    if (outcome == TrashOutcome::Moved) rememberTrashed(s, path, std::move(item), list.currentIndex);
    if (list.currentIndex == list.count()) --list.currentIndex;
    ++list.generation;  // a photo decoded ahead named a place in the old list

    // The pan offsets and the turns carry over to the photo that takes this one's place; a zoom
    // into the photo that went does not.
    s.view.zoom = Zoom{};
    s.reloadPending = true;
    ws.pause(kPauseAfterDeleteMs);
    ws.invalidate(s.window.handle);
}

}  // namespace glimmora
