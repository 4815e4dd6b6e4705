#include "shell/frame_notes.h"

#include "display/frame.h"

namespace glimmora {
namespace {

constexpr const char* kNoPhotos = "No photos to show here.";

}  // namespace

void updateFrameNotes(ViewerState& s, WindowSystem& ws) {
    if (s.list.count() == 0) {
        dismissHint(s, ws);
        setFrameNote(s, ws, {kNoPhotos, s.list.folder, NotePlace::Centre, -1.0f});
        return;
    }
    if (s.window.note.firstLine == kNoPhotos) setFrameNote(s, ws, {});
    if (!s.showMenuHint) return;
    s.showMenuHint = false;
    s.window.hintOnFrame = true;
    setFrameNote(s, ws, {kMenuHintText, kMenuHintKeys, NotePlace::Bottom, -1.0f});
    ws.setTimer(s.window.handle, kHintTimer, kHintMilliseconds);
}

void dismissHint(ViewerState& s, WindowSystem& ws) {
    if (!s.window.hintOnFrame) return;
    s.window.hintOnFrame = false;
    ws.killTimer(s.window.handle, kHintTimer);
    setFrameNote(s, ws, {});
}

}  // namespace glimmora
