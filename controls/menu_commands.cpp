#include <string>

#include "controls/keys.h"
#include "controls/menu_bar.h"
#include "exif/caption_dialog.h"
#include "base/os.h"

namespace glimmora {

// The label names the mode a click switches to. The pan offsets stay, so switching back shows
// the photo panned as before.
void fillScreenCommand(ViewerState& s, WindowSystem& ws) {
    const char* label;
    if (s.fillScreen == 0) {
        s.fillScreen = 1;
        label = "Full Photo";
    } else {
        s.fillScreen = 0;
        label = "Fill Screen";
    }
    ws.setWindowText(s.fillButton, label);
    s.reloadPending = 1;
    ws.invalidate(s.mainWindow);
}

// The dialog has no owner, so the viewer stays usable while it is open; OK takes effect at the
// next repaint.
void optionsCommand(ViewerState& s, WindowSystem& ws) {
    std::intptr_t result = ws.dialogBox("EXIF", [&s](DialogControls& dialog, Msg message, std::uintptr_t wParam) {
        return captionFieldDialogProc(s, dialog, message, wParam);
    });
    if (result != 0) s.reloadPending = 1;
}

// Tintor lies beside the viewer's executable. It gets the bare name as its one argument and the
// photo's folder as its working directory, and is never run through a shell, so no character of
// a name can change what is started.
void tintorCommand(ViewerState& s, WindowSystem& ws) {
    // Tintor may want the memory: the photo is decoded again at the next repaint anyway.
    s.pixels.release();
    s.pixelsTurned = 0;
    s.fullImageSurface.release();
    s.fullImagePending = 0;

    bool havePhoto = s.currentIndex >= 0 && s.currentIndex < s.photoCount;
    if (havePhoto) {
        const char* name = s.photoNames[std::size_t(s.currentIndex)].data();
        std::string folder = os::executableFolder();
        PathBuffer program{};
        const std::string programName = std::string("Tintor") + os::executableSuffix;
        bool started = !folder.empty() && os::joinPath(program, folder, programName) &&
                       ws.startDetached(program.data(), name, s.currentFolder.data());
        if (!started) {
            const std::string suffix = os::executableSuffix;
            const std::string message =
                "Tintor" + suffix + " isn't in the same folder Glimmora" + suffix + " is in.";
            ws.messageBox(s.mainWindow, message, nullptr);
        }
    }
    s.reloadPending = 1;
}

// The half turn is for viewing only; the file is never changed.
void rotateCommand(ViewerState& s, WindowSystem& ws) {
    s.rotated = s.rotated == 0 ? 1 : 0;
    s.reloadPending = 1;
    ws.invalidate(s.mainWindow);
    ws.setFocus(s.mainWindow);
}

void helpCommand(ViewerState& s, WindowSystem& ws) {
    showHelp(s, ws);
    ws.setFocus(s.mainWindow);
}

// Destroying the main window saves the settings and ends the message loop.
void exitCommand(ViewerState& s, WindowSystem& ws) { ws.destroyWindow(s.mainWindow); }

}  // namespace glimmora
