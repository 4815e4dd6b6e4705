// The hover strip's controls: a static text and push buttons, children of the main window.
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {

WindowHandle QtWindowSystem::createStatic(WindowHandle, int, int, int, int, int) { return 0; }

WindowHandle QtWindowSystem::createButton(WindowHandle, std::string_view, int, int, int, int, int) { return 0; }

void QtWindowSystem::setWindowText(WindowHandle, std::string_view) {}

void QtWindowSystem::setFocus(WindowHandle window) {
    if (QWidget* widget = widgetOf(window)) {
        widget->activateWindow();
        widget->setFocus();
    }
}

bool QtWindowSystem::isCtrlHeld() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

}  // namespace glimmora::qt
