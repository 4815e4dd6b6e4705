#include "photolist/trash_undo.h"

#include <algorithm>
#include <string>

#include "base/os.h"
#include "photolist/folder_scan.h"
#include "photolist/navigation.h"

namespace glimmora {

void rememberTrashed(ViewerState& s, std::string path, std::string item, int index) {
    std::vector<TrashedPhoto>& trashed = s.list.trashed;
    if (trashed.size() >= kTrashedRemembered) trashed.erase(trashed.begin());
    trashed.push_back({std::move(path), std::move(item), index, s.list.generation});
}

void restoreLastDeleted(ViewerState& s, WindowSystem& ws) {
    std::vector<TrashedPhoto>& trashed = s.list.trashed;
    if (trashed.empty()) return;
    const TrashedPhoto last = trashed.back();
    const std::string name(os::nameOf(last.path));
    const std::string folder(os::folderOf(last.path));
    switch (ws.restoreFromTrash(last.path.c_str(), last.item)) {
    case RestoreOutcome::NameTaken:
        ws.messageBox(s.window.handle,
                      name + " stays in the trash: " + folder +
                          " has another file of that name now. Move that file away and press Ctrl+Z again.",
                      "Glimmora");
        return;
    case RestoreOutcome::Failed:
        trashed.pop_back();
        ws.messageBox(s.window.handle, name + " could not be put back from the trash.", "Glimmora");
        return;
    case RestoreOutcome::Restored:
        trashed.pop_back();
        break;
    }

    PhotoList& list = s.list;
    if (list.folder == folder) {
        // Where it was: the moves since then, undone first, have left the list as it was then.
        const int index = std::clamp(last.index, 0, list.count());
        list.names.insert(list.names.begin() + index, name);
        list.currentIndex = index;
        ++list.generation;
    } else {
        // The list views another folder now: the photo's own is scanned, with it as the start.
        s.startUp.startPath = last.path;
        enterPhotoFolder(s);
        scanFolder(s);
    }
    resetScrollState(s);
    s.view.quarterTurns = 0;
    s.view.zoom = Zoom{};
    showPhoto(s, ws);
}

}  // namespace glimmora
