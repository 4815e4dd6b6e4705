#pragma once
// The window system as the viewer uses it: exactly the operations its logic calls on the
// platform, each with the effect that logic relies on. The Qt layer implements it for the real
// program; the recording fake implements it for tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/messages.h"

namespace glimmora {

struct Surface;

// What the open-file dialog is asked: the folder it opens in and the name it proposes there (a
// bare name or a full path; empty for none). It lists the JPEG and bitmap files.
struct OpenFileRequest {
    WindowHandle owner = 0;
    std::string_view initialFolder;
    std::string_view proposedName;
};

// The controls of a running modal dialog, as its dialog procedure sees them.
class DialogControls {
public:
    virtual ~DialogControls() = default;
    virtual void checkButton(int id, bool checked) = 0;
    virtual bool isButtonChecked(int id) = 0;
    virtual void endDialog(std::intptr_t result) = 0;
};

// A dialog procedure: the dialog's controls, the message (InitDialog or Command) and wParam.
using DialogProc = std::function<std::intptr_t(DialogControls&, Msg, std::uintptr_t)>;

// Moved: into the trash. Deleted: removed for good where the file's drive keeps no trash, after
// the question said so and the user agreed. Declined and Failed leave the file where it was.
enum class TrashOutcome { Moved, Deleted, Declined, Failed };

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // --- Window and messages ---
    // Makes the one frameless window that covers the screen and delivers Create to `proc` before
    // returning. Returns 0 when the window was destroyed during its creation.
    virtual WindowHandle createMainWindow(WindowProc proc) = 0;
    // Shows the main window over the whole screen; Size follows with the client size in device
    // pixels.
    virtual void showMainWindow(WindowHandle window) = 0;
    // Runs the message loop until the quit message; returns its exit code.
    virtual int runMessageLoop() = 0;
    // Destroys a window. For the main window, Destroy reaches its procedure before this returns;
    // a strip goes with its buttons.
    virtual void destroyWindow(WindowHandle window) = 0;
    virtual void postQuitMessage(int exitCode) = 0;
    // Replaces a window's procedure and returns the previous one (its default handling).
    virtual WindowProc setWindowProc(WindowHandle window, WindowProc proc) = 0;

    // --- Repaint ---
    // Asks for one later Paint of the whole client area, without erasing; requests coalesce.
    virtual void invalidate(WindowHandle window) = 0;
    // Puts a finished surface on the window with one unscaled copy. The surface stays alive and
    // unchanged until the next present or the window's destruction.
    virtual void present(WindowHandle window, const Surface& surface) = 0;

    // --- Controls ---
    virtual WindowHandle createStatic(WindowHandle parent, int x, int y, int width, int height, int id) = 0;
    virtual WindowHandle createButton(WindowHandle parent, std::string_view label, int x, int y, int width,
                                      int height, int id) = 0;
    virtual void setWindowText(WindowHandle window, std::string_view text) = 0;
    virtual void setFocus(WindowHandle window) = 0;
    // True while Ctrl is held, as of the message being handled.
    virtual bool isCtrlHeld() = 0;
    // Device pixels per logical pixel on the screen that shows the window: the desktop's scale
    // (1, 1.5, 2). Controls and their text are sized in logical pixels; the photo is not.
    virtual double scaleFactor(WindowHandle window) = 0;

    // --- Dialogs (modal; the owner's messages keep arriving while open) ---
    // An OK box; `title` null means the platform's default title.
    virtual void messageBox(WindowHandle owner, std::string_view text, const char* title) = 0;
    // The chosen file's full path; empty when the dialog was cancelled or failed.
    virtual std::string openFileDialog(const OpenFileRequest& request) = 0;
    // Runs the dialog built from the named template in resources/ with no owner, to its end;
    // returns the value given to endDialog, or -1 when it cannot be made.
    virtual std::intptr_t dialogBox(std::string_view templateName, DialogProc proc) = 0;

    // --- Shell and processes ---
    // Asks "Move NAME to the trash?" (once) and moves the one file `path` names into the desktop's
    // trash (the recycle bin). Where the file's drive keeps no trash (Windows: a network share, a
    // removable drive) the question says instead that it will be deleted for good, with No the
    // default; only a Yes to that deletes. Nothing is ever deleted the user was not told of.
    virtual TrashOutcome moveToTrash(WindowHandle owner, const char* path) = 0;
    // Starts the program at the absolute path `program` detached, with `argument` as its one
    // argument and `workingDirectory` as its current directory, never through a shell or a parsed
    // command line; false when it cannot be started.
    virtual bool startDetached(const char* program, const char* argument, const char* workingDirectory) = 0;
    virtual void pause(int milliseconds) = 0;
};

}  // namespace glimmora
