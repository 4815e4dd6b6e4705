#pragma once
// A window system that records every call and answers dialogs as the test says. It draws
// nothing; presented surfaces are kept as copies for the test to look at.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/window_procs.h"
#include "base/window_system.h"

namespace glimmora::testing {

// A modal dialog as the fake runs it: the boxes' states, and the commands a script sends.
class FakeDialog final : public DialogControls {
public:
    explicit FakeDialog(DialogProc proc) : proc_(std::move(proc)) {}
    void checkButton(int id, bool checked) override { checked_[id] = checked; }
    bool isButtonChecked(int id) override { return checked_[id]; }
    void endDialog(std::intptr_t result) override {
        ended = true;
        this->result = result;
    }
    // What a user does: tick or untick a box (an automatic check box toggles, then reports),
    // or press a button (1 OK or Enter, 2 Cancel, Esc or the close box).
    void click(int id) {
        if (id >= 1000) checked_[id] = !checked_[id];
        command(id);
    }
    std::intptr_t command(int id) { return proc_(*this, Msg::Command, std::uintptr_t(id)); }
    std::intptr_t init() { return proc_(*this, Msg::InitDialog, 0); }
    bool checked(int id) const {
        auto it = checked_.find(id);
        return it != checked_.end() && it->second;
    }

    bool ended = false;
    std::intptr_t result = 0;

private:
    DialogProc proc_;
    std::map<int, bool> checked_;
};

class FakeWindowSystem final : public WindowSystem {
public:
    static constexpr WindowHandle kMain = 1;

    // --- What the test scripts ---
    // Answers of the open-file dialog, in order: a full path chosen, or nullopt for Cancel.
    // With none left, the dialog is cancelled.
    std::deque<std::optional<std::string>> openDialogAnswers;
    // Answers of the trash, in order; with none left, the file is "moved" (and not touched).
    std::deque<TrashOutcome> trashAnswers;
    // Answers of restoreFromTrash, in order; with none left, the file is "restored" (not touched).
    std::deque<RestoreOutcome> restoreAnswers;
    // What the user does in each template dialog; with none left, the dialog is cancelled.
    std::deque<std::function<void(FakeDialog&)>> dialogScripts;
    bool ctrlHeld = false;
    bool shiftHeld = false;
    double scale = 1.0;  // what scaleFactor answers
    std::vector<std::uint8_t> screenProfile;  // what screenIccProfile answers (empty: none published)
    bool startSucceeds = true;
    int clientWidth = 1920;
    int clientHeight = 1080;

    // --- What the test reads ---
    std::vector<std::string> calls;  // every call, in order, as text
    std::vector<std::string> messages;  // texts of message boxes, in order
    std::vector<std::string> messageTitles;  // their titles ("<default>" for none)
    std::vector<std::string> trashPaths;
    struct Restore {
        std::string path, item;
    };
    std::vector<Restore> restores;
    std::string clipboard;  // the path last put on the clipboard
    FrameNote note;         // the note drawn over the frame now
    std::map<int, int> timers;  // running timers: id and interval
    struct Started {
        std::string program, argument, workingDirectory;
    };
    std::vector<Started> started;
    std::vector<int> pauses;
    struct OpenRequestSeen {
        WindowHandle owner;
        std::string initialFolder, proposedName;
    };
    std::vector<OpenRequestSeen> openRequests;
    std::vector<std::uint32_t> shown;  // the pixels last presented
    int shownWidth = 0;
    int shownHeight = 0;
    int presentCount = 0;
    int invalidateCount = 0;
    bool paintPending = false;
    std::atomic<int> wakesPosted{0};  // postWake's, not yet delivered (any thread may post)
    bool quitPosted = false;
    int quitCode = -1;
    std::map<WindowHandle, std::string> texts;
    std::map<WindowHandle, WindowHandle> parents;
    struct Geometry {
        int x, y, width, height, id;
    };
    std::map<WindowHandle, Geometry> geometry;
    std::set<WindowHandle> alive;
    WindowHandle focused = 0;

    // --- Driving ---
    std::intptr_t send(WindowHandle window, Msg message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Delivers the pending repaint, if any (and any that it asks for in turn, up to a bound).
    void pumpPaints();
    // Delivers the wakes posted (Wake to the main window), then the repaints they ask for.
    void deliverWakes();
    // Clicks a button: its parent's procedure gets Command with the button as lParam.
    std::intptr_t clickButton(WindowHandle button);
    std::uint32_t shownPixel(int x, int y) const { return shown[std::size_t(y) * std::size_t(shownWidth) + std::size_t(x)]; }
    int count(const std::string& prefix) const;

    // --- WindowSystem ---
    WindowHandle createMainWindow(WindowProc proc) override;
    void showMainWindow(WindowHandle window) override;
    int runMessageLoop() override;
    void destroyWindow(WindowHandle window) override;
    void postQuitMessage(int exitCode) override;
    void postWake(WindowHandle window) override;
    WindowProc setWindowProc(WindowHandle window, WindowProc proc) override;
    void invalidate(WindowHandle window) override;
    void present(WindowHandle window, const Surface& surface) override;
    void showNote(WindowHandle window, const FrameNote& note) override;
    void setTimer(WindowHandle window, int id, int milliseconds) override;
    void killTimer(WindowHandle window, int id) override;
    WindowHandle createStatic(WindowHandle parent, int x, int y, int width, int height, int id) override;
    WindowHandle createButton(WindowHandle parent, std::string_view label, int x, int y, int width, int height,
                              int id) override;
    void setWindowText(WindowHandle window, std::string_view text) override;
    void setFocus(WindowHandle window) override;
    bool isCtrlHeld() override { return ctrlHeld; }
    bool isShiftHeld() override { return shiftHeld; }
    double scaleFactor(WindowHandle) override { return scale; }
    std::vector<std::uint8_t> screenIccProfile(WindowHandle window) override;
    void messageBox(WindowHandle owner, std::string_view text, const char* title) override;
    std::string openFileDialog(const OpenFileRequest& request) override;
    std::intptr_t dialogBox(std::string_view templateName, DialogProc proc) override;
    TrashOutcome moveToTrash(WindowHandle owner, const char* path, std::string& item) override;
    RestoreOutcome restoreFromTrash(const char* path, const std::string& item) override;
    void copyPathToClipboard(WindowHandle owner, std::string_view path) override;
    bool startDetached(const char* program, const char* argument, const char* workingDirectory) override;
    void pause(int milliseconds) override;

private:
    WindowHandle nextHandle_ = kMain + 1;
    WindowProcs procs_;
};

}  // namespace glimmora::testing
