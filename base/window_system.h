#pragma once
// The window system as the viewer uses it: exactly the operations its logic calls on the
// platform, each with the effect that logic relies on. The Qt layer implements it for the real
// program; the recording fake implements it for tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"

namespace glimmora {

struct Surface;

// What the open-file dialog is asked: the folder it opens in and the name it proposes there (a
// bare name or a full path; empty for none). It lists the files of every extension the scan lists
// (photolist/photo_extensions.h).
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
enum class RestoreOutcome {
    Restored,   // back at its path, gone from the trash with its record there
    NameTaken,  // its path names another file now; both are left as they are
    Failed,     // not in the trash any more, or it could not be moved back; nothing changed
};

// Text drawn over the presented frame: one or two lines in a dark box, at the screen's centre or
// near its bottom, with a bar under them for a progress fraction (0 to 1) when one is given. A
// note with no text is none.
enum class NotePlace { Centre, Bottom };
struct FrameNote {
    std::string firstLine;
    std::string secondLine;
    NotePlace place = NotePlace::Centre;
    float progress = -1.0f;  // below 0: no bar

    bool empty() const { return firstLine.empty() && secondLine.empty(); }
    friend bool operator==(const FrameNote&, const FrameNote&) = default;
};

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
    // The one operation safe from any thread: delivers Wake to the window's procedure later, from
    // the message loop. A wake for a window destroyed meanwhile is dropped.
    virtual void postWake(WindowHandle window) = 0;
    // Replaces a window's procedure and returns the previous one (its default handling).
    virtual WindowProc setWindowProc(WindowHandle window, WindowProc proc) = 0;

    // --- Repaint ---
    // Asks for one later Paint of the whole client area, without erasing; requests coalesce.
    virtual void invalidate(WindowHandle window) = 0;
    // Puts a finished surface on the window with one unscaled copy. The surface stays alive and
    // unchanged until the next present or the window's destruction.
    virtual void present(WindowHandle window, const Surface& surface) = 0;
    // Draws `note` over what the window presents, now and at every present until another note
    // replaces it; an empty note removes it. Pixels outside the note's box stay as presented. The
    // note is sized in logical pixels, like the strip.
    virtual void showNote(WindowHandle window, const FrameNote& note) = 0;

    // --- Timers ---
    // Delivers Timer with wParam `id` to the window's procedure every `milliseconds` until
    // killTimer; setting an id again restarts it.
    virtual void setTimer(WindowHandle window, int id, int milliseconds) = 0;
    virtual void killTimer(WindowHandle window, int id) = 0;

    // --- Controls ---
    virtual WindowHandle createStatic(WindowHandle parent, int x, int y, int width, int height, int id) = 0;
    virtual WindowHandle createButton(WindowHandle parent, std::string_view label, int x, int y, int width,
                                      int height, int id) = 0;
    virtual void setWindowText(WindowHandle window, std::string_view text) = 0;
    virtual void setFocus(WindowHandle window) = 0;
    // True while Ctrl is held, as of the message being handled.
    virtual bool isCtrlHeld() = 0;
    // True while Shift is held, as of the message being handled.
    virtual bool isShiftHeld() = 0;
    // Device pixels per logical pixel on the screen that shows the window: the desktop's scale
    // (1, 1.5, 2). Controls and their text are sized in logical pixels; the photo is not.
    virtual double scaleFactor(WindowHandle window) = 0;
    // The ICC profile of the screen that shows the window, as the desktop publishes it (X11: the
    // root window's _ICC_PROFILE property for that screen; Windows: the monitor's profile); empty
    // when none is published. DisplayChange tells the window when it may have changed.
    virtual std::vector<std::uint8_t> screenIccProfile(WindowHandle window) = 0;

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
    // default; only a Yes to that deletes (Deleted). Nothing is ever deleted the user was not told
    // of. When moved, `item` names where the file went (the trash's files/ entry, or the recycle
    // bin's own name for it), for restoreFromTrash.
    virtual TrashOutcome moveToTrash(WindowHandle owner, const char* path, std::string& item) = 0;
    // Moves the file that moveToTrash put at `item` back to `path`, which its record in the trash
    // must name, and removes that record. Never replaces a file: a taken path is NameTaken.
    virtual RestoreOutcome restoreFromTrash(const char* path, const std::string& item) = 0;
    // Puts the file's absolute path on the clipboard, as text and as a file (a file URI).
    virtual void copyPathToClipboard(WindowHandle owner, std::string_view path) = 0;
    // Starts the program at the absolute path `program` detached, with `argument` as its one
    // argument and `workingDirectory` as its current directory, never through a shell or a parsed
    // command line; false when it cannot be started.
    virtual bool startDetached(const char* program, const char* argument, const char* workingDirectory) = 0;
    virtual void pause(int milliseconds) = 0;
};

}  // namespace glimmora
