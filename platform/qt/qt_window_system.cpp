#include "platform/qt/qt_window_system.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "base/surface.h"
#include "platform/qt/x11_screen_profile.h"

namespace glimmora::qt {

QtWindowSystem::QtWindowSystem() {
    reaper_.setInterval(1000);
    QObject::connect(&reaper_, &QTimer::timeout, [this] { reapChildren(); });
}

QtWindowSystem::~QtWindowSystem() {
    profileWatch_.reset();
    shown_ = QImage();
    delete main_.data();
}

WindowHandle QtWindowSystem::remember(QWidget* widget, WindowProc proc) {
    WindowHandle handle = nextHandle_++;
    widgets_[handle] = widget;
    if (proc) procs_.replace(handle, std::move(proc));
    return handle;
}

void QtWindowSystem::forget(QWidget* widget) {
    // The widget and every child of it leave the table.
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        QWidget* w = it->second.data();
        bool inside = w == nullptr || w == widget || widget->isAncestorOf(w);
        if (inside) {
            procs_.forget(it->first);
            it = widgets_.erase(it);
        } else {
            ++it;
        }
    }
}

QWidget* QtWindowSystem::widgetOf(WindowHandle window) const {
    auto it = widgets_.find(window);
    return it == widgets_.end() ? nullptr : it->second.data();
}

double QtWindowSystem::devicePixelRatio() const { return main_ ? main_->devicePixelRatioF() : 1.0; }

std::intptr_t QtWindowSystem::send(WindowHandle window, Msg message, std::uintptr_t wParam, std::intptr_t lParam) {
    return procs_.send(window, message, wParam, lParam);
}

WindowHandle QtWindowSystem::createMainWindow(WindowProc proc) {
    main_ = new MainWidget(*this);
    widgets_[kMainHandle] = main_.data();
    procs_.replace(kMainHandle, std::move(proc));
    // Watched before Create reads the profile, so that no change between the two goes unseen.
    profileWatch_ = watchRootWindowIccProfiles([this] { postDisplayChange(); });
    send(kMainHandle, Msg::Create, 0, 0);
    return main_ ? kMainHandle : 0;
}

void QtWindowSystem::showMainWindow(WindowHandle window) {
    if (window != kMainHandle || !main_) return;
    // Without a window manager showFullScreen() alone leaves a small window: cover the screen first.
    // The screen is the one under the pointer, where the user is looking (X11). A Wayland client
    // may neither learn where the pointer is nor choose its output: the compositor shows it on the
    // output it picks, which is the screen Qt gives the window.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    QScreen* screen = wayland ? main_->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) main_->setGeometry(screen->geometry());
    main_->showFullScreen();
    if (QWindow* shown = main_->windowHandle())
        QObject::connect(shown, &QWindow::screenChanged, main_.data(), [this] { postDisplayChange(); });
    main_->raise();
    main_->activateWindow();
    main_->setFocus();
    invalidate(kMainHandle);
}

int QtWindowSystem::runMessageLoop() {
    if (quitPosted_) return exitCode_;
    return QApplication::exec();
}

void QtWindowSystem::destroyWindow(WindowHandle window) {
    QWidget* widget = widgetOf(window);
    if (!widget) return;
    if (window == kMainHandle) {
        profileWatch_.reset();
        shown_ = QImage();  // the surface it wraps is released by the shutdown
        timers_.clear();    // they go with the widget
        send(kMainHandle, Msg::Destroy, 0, 0);
        forget(widget);
        main_ = nullptr;
        widget->hide();
        widget->deleteLater();
        return;
    }
    forget(widget);
    widget->hide();
    widget->deleteLater();
}

void QtWindowSystem::postQuitMessage(int exitCode) {
    quitPosted_ = true;
    exitCode_ = exitCode;
    QCoreApplication::exit(exitCode);
}

void QtWindowSystem::postWake(WindowHandle window) {
    if (window != kMainHandle) return;
    // Queued to the application object, which lives on the window's thread; main_ is looked at
    // there, never here.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this] {
            if (main_) send(kMainHandle, Msg::Wake, 0, 0);
        },
        Qt::QueuedConnection);
}

WindowProc QtWindowSystem::setWindowProc(WindowHandle window, WindowProc proc) {
    return procs_.replace(window, std::move(proc));
}

void QtWindowSystem::invalidate(WindowHandle window) {
    if (window != kMainHandle || !main_ || paintQueued_) return;
    if (!everExposed_) {
        paintOwed_ = true;
        return;
    }
    paintQueued_ = true;
    // The viewer's paint runs outside Qt's paint event, since it may open message boxes.
    QTimer::singleShot(0, main_.data(), [this] {
        paintQueued_ = false;
        send(kMainHandle, Msg::Paint, 0, 0);
    });
}

std::vector<std::uint8_t> QtWindowSystem::screenIccProfile(WindowHandle window) {
    // The X screen numbers of the profiles follow Qt's list of screens: the primary first.
    QWidget* widget = widgetOf(window);
    QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    const qsizetype index = QGuiApplication::screens().indexOf(screen);
    return qtScreenIccProfile(index > 0 ? int(index) : 0);
}

void QtWindowSystem::postDisplayChange() {
    if (!main_) return;
    QTimer::singleShot(0, main_.data(), [this] { send(kMainHandle, Msg::DisplayChange, 0, 0); });
}

void QtWindowSystem::mainWindowExposed() {
    everExposed_ = true;
    if (!paintOwed_) return;
    paintOwed_ = false;
    invalidate(kMainHandle);
}

void QtWindowSystem::showNote(WindowHandle window, const FrameNote& note) {
    if (window != kMainHandle || !main_) return;
    note_ = note;
    main_->update();
}

void QtWindowSystem::setTimer(WindowHandle window, int id, int milliseconds) {
    if (window != kMainHandle || !main_) return;
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(main_.data());
        QObject::connect(timer, &QTimer::timeout, main_.data(), [this, id] { send(kMainHandle, Msg::Timer, std::uintptr_t(id), 0); });
    }
    timer->start(milliseconds);
}

void QtWindowSystem::killTimer(WindowHandle window, int id) {
    auto it = timers_.find(id);
    if (window != kMainHandle || it == timers_.end()) return;
    delete it->second;
    timers_.erase(it);
}

void QtWindowSystem::present(WindowHandle window, const Surface& surface) {
    if (window != kMainHandle || !main_ || !surface) return;
    shown_ = QImage(surface.buffer.data(), surface.width, surface.height, qsizetype(surface.strideBytes()),
                    QImage::Format_RGB32);
    shown_.setDevicePixelRatio(main_->devicePixelRatioF());
    main_->repaint();
}

}  // namespace glimmora::qt
