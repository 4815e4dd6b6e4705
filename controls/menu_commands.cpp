#include <array>
#include <string>

#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "display/views_ahead.h"
#include "exif/caption_dialog.h"
#include "base/os.h"

namespace glimmora {

// The label names the mode a click switches to. The pan offsets stay, so switching back shows
// the photo panned as before.
void fillScreenCommand(ViewerState& s, WindowSystem& ws) {
    s.view.fillScreen = !s.view.fillScreen;
    s.view.zoom = Zoom{};  // a zoom starts from the layout, which this changes
    ws.setWindowText(s.window.strip.button(StripButton::FillScreen), fillScreenLabel(s.view.fillScreen));
    s.reloadPending = true;
    ws.invalidate(s.window.handle);
}

// The dialog has no owner, so the viewer stays usable while it is open; OK takes effect at the
// next repaint.
void optionsCommand(ViewerState& s, WindowSystem& ws) {
    std::intptr_t result = ws.dialogBox("EXIF", [&s](DialogControls& dialog, Msg message, std::uintptr_t wParam) {
        return captionFieldDialogProc(s.settings.captionFields, dialog, message, wParam);
    });
    if (result != 0) s.reloadPending = true;
}

// Tintor lies beside the viewer's executable. It gets the bare name as its one argument and the
// photo's folder as its working directory, and is never run through a shell, so no character of
// a name can change what is started.
void tintorCommand(ViewerState& s, WindowSystem& ws) {
    // A photo that is not on screen is not handed on: the screen shows only its name and why.
    if (!s.shown.notShown.empty()) return;
    // Tintor may want the memory: the photo is decoded again at the next repaint anyway.
    settleViewsAhead(s);
    s.shown.pixels.release();
    s.shown.wholeDecode = false;
    s.window.fullImageSurface.release();
    s.window.fullImagePending = false;

    if (s.list.holds(s.list.currentIndex)) {
        const std::string name(s.list.currentName());
        std::string folder = os::executableFolder();
        std::array<char, os::kPathBytes> program{};
        const std::string programName = std::string("Tintor") + os::executableSuffix;
        bool started = !folder.empty() && os::joinPath(program, folder, programName) &&
                       ws.startDetached(program.data(), name.c_str(), s.list.folder.c_str());
        if (!started) {
            const std::string suffix = os::executableSuffix;
            const std::string message =
                "Tintor" + suffix + " isn't in the same folder Glimmora" + suffix + " is in.";
            ws.messageBox(s.window.handle, message, nullptr);
        }
    }
    s.reloadPending = true;
}

// The half turn is for viewing only; the file is never changed. A zoom starts again from the whole
// photo.
void rotateCommand(ViewerState& s, WindowSystem& ws) {
    s.view.rotated = !s.view.rotated;
    s.view.zoom = Zoom{};
    s.reloadPending = true;
    ws.invalidate(s.window.handle);
    ws.setFocus(s.window.handle);
}

void helpCommand(ViewerState& s, WindowSystem& ws) {
    showHelp(s, ws);
    ws.setFocus(s.window.handle);
}

// Destroying the main window saves the settings and ends the message loop.
void exitCommand(ViewerState& s, WindowSystem& ws) { ws.destroyWindow(s.window.handle); }

}  // namespace glimmora
