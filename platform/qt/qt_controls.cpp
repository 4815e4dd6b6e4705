// The hover strip's controls: a static text, a child of the main window, and push buttons,
// children of the strip. The viewer places them in device pixels; Qt in logical ones.
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {

// Edges are converted, not sizes: each edge moves to the start of the logical pixel that holds it.
// Rounding each of x, y, width and height apart let a control grow past its device rectangle
// (the 25-row strip became 26 rows at a ratio of 2), and neighbours that meet in device pixels
// would not meet. Qt places widgets in whole logical pixels, so at a ratio of 2 an odd device
// edge lands one row early.
QRect logicalRect(int x, int y, int width, int height, double ratio) {
    // The small term keeps an exact quotient exact under floating-point error (a ratio of 1.1).
    auto edge = [ratio](int v) { return int(std::floor(v / ratio + 1e-9)); };
    const int left = edge(x);
    const int top = edge(y);
    return QRect(left, top, edge(x + width) - left, edge(y + height) - top);
}

WindowHandle QtWindowSystem::createStatic(WindowHandle parent, int x, int y, int width, int height, int) {
    QWidget* parentWidget = widgetOf(parent);
    if (!parentWidget) return 0;
    auto* label = new QLabel(parentWidget);
    // A file name is shown as it is, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    label->setGeometry(logicalRect(x, y, width, height, devicePixelRatio()));
    label->show();
    return remember(label, nullptr);
}

WindowHandle QtWindowSystem::createButton(WindowHandle parent, std::string_view label, int x, int y, int width,
                                          int height, int id) {
    QWidget* parentWidget = widgetOf(parent);
    if (!parentWidget) return 0;
    auto* button = new QPushButton(QString::fromLocal8Bit(label.data(), qsizetype(label.size())), parentWidget);
    // The keyboard stays with the main window, whose keys step through the photos.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(logicalRect(x, y, width, height, devicePixelRatio()));
    WindowHandle handle = remember(button, nullptr);
    // A click reports to the parent. The command may destroy the button itself; destruction is
    // deferred, so the button outlives its own signal.
    QObject::connect(button, &QPushButton::clicked, button, [this, parent, handle, id] {
        send(parent, Msg::Command, std::uintptr_t(id), std::intptr_t(handle));
    });
    button->show();
    return handle;
}

void QtWindowSystem::setWindowText(WindowHandle window, std::string_view text) {
    QWidget* widget = widgetOf(window);
    if (!widget) return;
    QString value = QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(value);
    else widget->setWindowTitle(value);
}

void QtWindowSystem::setFocus(WindowHandle window) {
    if (QWidget* widget = widgetOf(window)) {
        widget->activateWindow();
        widget->setFocus();
    }
}

double QtWindowSystem::scaleFactor(WindowHandle window) {
    QWidget* widget = widgetOf(window);
    return widget ? widget->devicePixelRatioF() : devicePixelRatio();
}

bool QtWindowSystem::isCtrlHeld() {
    // The state as of the key event being handled, not the keyboard now: a key handled late must
    // still see the Ctrl that was held when it was pressed.
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

bool QtWindowSystem::isShiftHeld() {
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

}  // namespace glimmora::qt
