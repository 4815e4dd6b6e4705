/*
 * Plays the window system for tests: calls are logged as text in `calls`, and their effects are
 * kept in plain containers that the test reads. Messages go straight to the window procedures held
 * in `procs_`, on the caller's own stack. Repaints and wakes are the exception: they are only
 * noted as pending until the test, or the message loop, pumps them. `alive` decides whether a
 * window still takes part, while the queues of scripted answers are used up front to back.
 */
#include "tests/support/fake_window_system.h"

#include <cstring>

#include "base/surface.h"

namespace glimmora::testing {

std::intptr_t FakeWindowSystem::send(WindowHandle window, Msg message, std::uintptr_t wParam, std::intptr_t lParam) {
    return procs_.send(window, message, wParam, lParam);
}

void FakeWindowSystem::pumpPaints() {
    // The flag is cleared before the send, so a procedure that invalidates while painting sets it
    // again and gets another round. The bound ends this for one that does so on each paint: after
    // 16 paints the flag stays set. `alive` is tested each round because a paint may destroy the
    // window.
    for (int i = 0; i < 16 && paintPending && alive.count(kMain); ++i) {
        paintPending = false;
        send(kMain, Msg::Paint);
    }
}

void FakeWindowSystem::deliverWakes() {
    // The exchange takes the whole batch at once. With 3 wakes posted, 3 are delivered; one posted
    // by a handler meanwhile waits for the next call. If a handler destroys the window, the rest
    // of the batch is dropped.
    for (int n = wakesPosted.exchange(0); n > 0 && alive.count(kMain); --n) send(kMain, Msg::Wake);
    pumpPaints();
}

void FakeWindowSystem::postWake(WindowHandle window) {
    // Touches nothing but the atomic counter, as other threads may call this and `calls` is an
    // unguarded vector.
    if (window == kMain) ++wakesPosted;
}

std::intptr_t FakeWindowSystem::clickButton(WindowHandle button) {
    auto parent = parents.find(button);
    // Entries in `parents` outlive their windows, hence the second test. Both come before
    // `geometry[button]`, which would insert an entry for an unknown handle.
    if (parent == parents.end() || !alive.count(button)) return 0;
    return send(parent->second, Msg::Command, std::uintptr_t(geometry[button].id), std::intptr_t(button));
}

int FakeWindowSystem::count(const std::string& prefix) const {
    int n = 0;
    // Matches at position 0 only, and as a plain prefix: "destroyWindow 1" also counts
    // "destroyWindow 12".
    for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0;
    return n;
}

WindowHandle FakeWindowSystem::createMainWindow(WindowProc proc) {
    calls.push_back("createMainWindow");
    // The window must be alive with its procedure in place before Create is sent. The procedure
    // may destroy the window while handling it, and the caller then gets 0.
    alive.insert(kMain);
    procs_.replace(kMain, std::move(proc));
    send(kMain, Msg::Create);
    return alive.count(kMain) ? kMain : 0;
}

void FakeWindowSystem::showMainWindow(WindowHandle window) {
    calls.push_back("showMainWindow");
    if (window != kMain || !alive.count(kMain)) return;
    // Size comes first, so the procedure knows its client area before any paint. The paint itself
    // stays pending until pumped.
    send(kMain, Msg::Size, 0, makeLParam(unsigned(clientWidth), unsigned(clientHeight)));
    invalidate(kMain);
}

int FakeWindowSystem::runMessageLoop() {
    calls.push_back("runMessageLoop");
    // Returns as soon as no repaint is left instead of waiting for a quit; posted wakes are not
    // delivered here.
    pumpPaints();
    return quitPosted ? quitCode : 0;
}

void FakeWindowSystem::destroyWindow(WindowHandle window) {
    calls.push_back("destroyWindow " + std::to_string(window));
    if (!alive.count(window)) return;
    // Sent while the window, its children and their procedures are all still there for the handler
    // to use.
    if (window == kMain) send(kMain, Msg::Destroy);
    // The window goes with every descendant.
    std::set<WindowHandle> gone{window};
    // Passes repeat until one adds nothing. With 2 a child of 1 and 3 a child of 2, destroying 1
    // gathers 2 and 3, and a second pass ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [child, parent] : parents) {
            if (gone.count(parent) && !gone.count(child)) grew = gone.insert(child).second;
        }
    }
    for (WindowHandle w : gone) {
        // Parents, geometry and texts are kept, so a test can still read them afterwards.
        alive.erase(w);
        procs_.forget(w);
    }
    if (window == kMain) paintPending = false;
}

std::vector<std::uint8_t> FakeWindowSystem::screenIccProfile(WindowHandle window) {
    calls.push_back("screenIccProfile " + std::to_string(window));
    return screenProfile;
}

void FakeWindowSystem::postQuitMessage(int exitCode) {
    calls.push_back("postQuitMessage " + std::to_string(exitCode));
    quitPosted = true;
    quitCode = exitCode;
}

WindowProc FakeWindowSystem::setWindowProc(WindowHandle window, WindowProc proc) {
    calls.push_back("setWindowProc " + std::to_string(window));
    return procs_.replace(window, std::move(proc));
}

void FakeWindowSystem::invalidate(WindowHandle window) {
    calls.push_back("invalidate " + std::to_string(window));
    ++invalidateCount;
    // Several requests before a pump merge into one paint, though `invalidateCount` counts each.
    // Requests for child windows never set the flag.
    if (window == kMain && alive.count(kMain)) paintPending = true;
}

void FakeWindowSystem::present(WindowHandle window, const Surface& surface) {
    calls.push_back("present " + std::to_string(window));
    ++presentCount;
    // An empty surface is counted as presented but leaves the last pixels in place.
    if (!surface) return;
    shownWidth = surface.width;
    shownHeight = surface.height;
    // Copies in one run from the first row, so the rows must follow each other without gaps. For a
    // 4 by 2 surface, 8 pixels are kept and (1, 1) is at index 5.
    shown.assign(surface.row(0), surface.row(0) + std::size_t(surface.width) * std::size_t(surface.height));
}

void FakeWindowSystem::showNote(WindowHandle window, const FrameNote& shownNote) {
    calls.push_back("showNote " + std::to_string(window) + " " + shownNote.firstLine);
    note = shownNote;
}

void FakeWindowSystem::setTimer(WindowHandle window, int id, int milliseconds) {
    calls.push_back("setTimer " + std::to_string(window) + " " + std::to_string(id) + " " + std::to_string(milliseconds));
    // Keyed by id alone: setting an id again replaces its interval, whatever the window. Time
    // never fires a timer; the test sends the message itself.
    timers[id] = milliseconds;
}

void FakeWindowSystem::killTimer(WindowHandle window, int id) {
    calls.push_back("killTimer " + std::to_string(window) + " " + std::to_string(id));
    timers.erase(id);
}

WindowHandle FakeWindowSystem::createStatic(WindowHandle parent, int x, int y, int width, int height, int id) {
    // Handles start at 2, are shared with the buttons and are not reused after destruction.
    WindowHandle handle = nextHandle_++;
    calls.push_back("createStatic " + std::to_string(handle));
    alive.insert(handle);
    parents[handle] = parent;
    geometry[handle] = {x, y, width, height, id};
    texts[handle] = "";
    return handle;
}

WindowHandle FakeWindowSystem::createButton(WindowHandle parent, std::string_view label, int x, int y, int width,
                                            int height, int id) {
    WindowHandle handle = nextHandle_++;
    calls.push_back("createButton " + std::string(label));
    alive.insert(handle);
    parents[handle] = parent;
    geometry[handle] = {x, y, width, height, id};
    texts[handle] = std::string(label);
    return handle;
}

void FakeWindowSystem::setWindowText(WindowHandle window, std::string_view text) {
    calls.push_back("setWindowText " + std::to_string(window));
    texts[window] = std::string(text);
}

void FakeWindowSystem::setFocus(WindowHandle window) {
    calls.push_back("setFocus " + std::to_string(window));
    focused = window;
}

void FakeWindowSystem::messageBox(WindowHandle owner, std::string_view text, const char* title) {
    calls.push_back("messageBox " + std::to_string(owner));
    messages.emplace_back(text);
    messageTitles.emplace_back(title ? title : "<default>");
}

std::string FakeWindowSystem::openFileDialog(const OpenFileRequest& request) {
    calls.push_back("openFileDialog");
    openRequests.push_back({request.owner, std::string(request.initialFolder), std::string(request.proposedName)});
    // A script that has run out and a scripted nullopt give the same empty string.
    if (openDialogAnswers.empty()) return {};
    std::optional<std::string> answer = openDialogAnswers.front();
    openDialogAnswers.pop_front();
    return answer.value_or(std::string());
}

std::intptr_t FakeWindowSystem::dialogBox(std::string_view templateName, DialogProc proc) {
    calls.push_back("dialogBox " + std::string(templateName));
    FakeDialog dialog(std::move(proc));
    dialog.init();
    if (dialogScripts.empty()) {
        // Cancel goes through the dialog's own procedure, which decides whether and with what
        // result to end.
        dialog.command(2);
    } else {
        auto script = std::move(dialogScripts.front());
        // Removed before it runs, so a dialog opened from within the script takes the next one.
        dialogScripts.pop_front();
        script(dialog);
    }
    return dialog.ended ? dialog.result : 0;
}

TrashOutcome FakeWindowSystem::moveToTrash(WindowHandle owner, const char* path, std::string& item) {
    calls.push_back("moveToTrash " + std::to_string(owner));
    trashPaths.emplace_back(path);
    TrashOutcome outcome = TrashOutcome::Moved;
    if (!trashAnswers.empty()) {
        outcome = trashAnswers.front();
        trashAnswers.pop_front();
    }
    // Each move its own item, so that a test sees which one a restore names.
    if (outcome == TrashOutcome::Moved) item = "trash#" + std::to_string(trashPaths.size());
    return outcome;
}

RestoreOutcome FakeWindowSystem::restoreFromTrash(const char* path, const std::string& item) {
    calls.push_back("restoreFromTrash");
    restores.push_back({path, item});
    if (restoreAnswers.empty()) return RestoreOutcome::Restored;
    RestoreOutcome outcome = restoreAnswers.front();
    restoreAnswers.pop_front();
    return outcome;
}

void FakeWindowSystem::copyPathToClipboard(WindowHandle owner, std::string_view path) {
    calls.push_back("copyPathToClipboard " + std::to_string(owner));
    clipboard = std::string(path);
}

bool FakeWindowSystem::startDetached(const char* program, const char* argument, const char* workingDirectory) {
    calls.push_back("startDetached");
    // All three are copied into strings, so none may be null. The attempt is recorded even when it
    // is set to fail.
    started.push_back({program, argument, workingDirectory});
    return startSucceeds;
}

void FakeWindowSystem::pause(int milliseconds) {
    calls.push_back("pause " + std::to_string(milliseconds));
    // Only noted, without waiting, so tests lose no time.
    pauses.push_back(milliseconds);
}

}  // namespace glimmora::testing
