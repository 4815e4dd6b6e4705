#pragma once
// The window system of the real program, on Qt 6 Widgets. It holds no viewer logic: it turns Qt's
// events into the viewer's messages and carries out the operations the viewer asks for.
#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include <sys/types.h>

#include "base/window_procs.h"
#include "base/window_system.h"

namespace glimmora::qt {

class QtWindowSystem;

// On Wayland the viewer's other windows over the main window (always full screen) are drawn inside
// it, which keeps the keyboard and the pointer: a compositor may give no focus to a window mapped
// while a full-screen one covers its workspace (sway does not, even to a dialog of that window, and
// shows one without a parent behind it), and the window would wait for input that never comes.
bool drawsInside(QWidget* owner);
// Makes `dialog` a child of `owner`, filled and outlined, no larger than the owner, in its middle,
// shown, with `focus` (when given) focused.
void showInside(QDialog& dialog, QWidget* owner, QWidget* focus);
// Runs a message box modal over `owner` and returns its answer; inside the owner where drawsInside.
int execMessageBox(QMessageBox& box, QWidget* owner);

// A control's rectangle in device pixels as Qt's logical pixels at the given device pixel ratio.
QRect logicalRect(int x, int y, int width, int height, double ratio);

// The one frameless window that covers the screen.
class MainWidget : public QWidget {
public:
    explicit MainWidget(QtWindowSystem& ws);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void paintNote(QPainter& painter, const FrameNote& note);
    std::intptr_t pointerLParam(const QPointF& position) const;
    QSize deviceSize() const;
    void sendDeviceSize();
    QtWindowSystem& ws_;
    QSize sentSize_;              // the device size the viewer was last told
    bool sizeCheckQueued_ = false;
};

class QtWindowSystem final : public WindowSystem {
public:
    QtWindowSystem();
    ~QtWindowSystem() override;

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
    bool isCtrlHeld() override;
    bool isShiftHeld() override;
    double scaleFactor(WindowHandle window) override;
    std::vector<std::uint8_t> screenIccProfile(WindowHandle window) override;

    void messageBox(WindowHandle owner, std::string_view text, const char* title) override;
    std::string openFileDialog(const OpenFileRequest& request) override;
    std::intptr_t dialogBox(std::string_view templateName, DialogProc proc) override;

    TrashOutcome moveToTrash(WindowHandle owner, const char* path, std::string& item) override;
    RestoreOutcome restoreFromTrash(const char* path, const std::string& item) override;
    void copyPathToClipboard(WindowHandle owner, std::string_view path) override;
    bool startDetached(const char* program, const char* argument, const char* workingDirectory) override;
    void pause(int milliseconds) override;

    // Delivers a message to a window's procedure; 0 when the window has none.
    std::intptr_t send(WindowHandle window, Msg message, std::uintptr_t wParam, std::intptr_t lParam);
    WindowHandle mainHandle() const { return kMainHandle; }
    // The frame last presented, one of its pixels a device pixel at `ratio`, the widget's ratio
    // now: a change of the output's scale alone leaves the frame's size as it was.
    const QImage& shownImage(double ratio) {
        if (!shown_.isNull() && shown_.devicePixelRatio() != ratio) shown_.setDevicePixelRatio(ratio);
        return shown_;
    }
    const FrameNote& note() const { return note_; }
    // Called by every paint of the main widget: the window is on screen, and a paint asked for
    // before it first was runs now.
    void mainWindowExposed();
    QWidget* widgetOf(WindowHandle window) const;
    double devicePixelRatio() const;

private:
    static constexpr WindowHandle kMainHandle = 1;
    WindowHandle remember(QWidget* widget, WindowProc proc);
    void forget(QWidget* widget);
    // Tells the main window, from the event loop, that its screen's profile may have changed.
    void postDisplayChange();

    QPointer<MainWidget> main_;
    bool paintQueued_ = false;
    // The first paint waits for the window to be on screen: a frame presented earlier would only
    // be drawn again when the window appears, well after it was ready.
    bool everExposed_ = false;
    bool paintOwed_ = false;
    bool quitPosted_ = false;
    int exitCode_ = 0;
    QImage shown_;  // wraps the surface last presented; no copy
    FrameNote note_;  // drawn over it
    std::map<int, QTimer*> timers_;  // children of the main widget, by the viewer's id
    WindowHandle nextHandle_ = kMainHandle + 1;
    std::map<WindowHandle, QPointer<QWidget>> widgets_;
    WindowProcs procs_;
    // Programs started and not yet reaped; the event loop collects each one's exit so that none
    // lingers as a zombie, with no thread of its own.
    std::vector<pid_t> children_;
    QTimer reaper_;
    void reapChildren();
    // The root window's _ICC_PROFILE properties watched while the main window lives (X11 only).
    std::unique_ptr<QAbstractNativeEventFilter> profileWatch_;
};

}  // namespace glimmora::qt
