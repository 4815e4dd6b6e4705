#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/surface.h"
#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {
namespace {

// The virtual-key code of a Qt key; 0 for keys the viewer never sees by code. The keypad's digits
// and signs have codes of their own, as on Windows.
std::uint32_t virtualKeyOf(int key, bool keypad) {
    if (keypad) {
        if (key == Qt::Key_Plus) return Key::NumpadAdd;
        if (key == Qt::Key_Minus) return Key::NumpadSubtract;
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return Key::Numpad0 + std::uint32_t(key - Qt::Key_0);
    }
    switch (key) {
    case Qt::Key_Backspace: return Key::Back;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Control: return Key::Control;
    // '+' where it has a key of its own, and with Shift on '=' (a US keyboard): one key, as Windows
    // names it.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return Key::OemPlus;
    case Qt::Key_Minus: return Key::OemMinus;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return Key::F1 + std::uint32_t(key - Qt::Key_F1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return std::uint32_t(key);
    return 0;
}

}  // namespace

MainWidget::MainWidget(QtWindowSystem& ws) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ws_(ws) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle("Glimmora");
    setWindowIcon(QIcon(":/glimmora/icon.png"));
}

void MainWidget::paintEvent(QPaintEvent*) {
    // A change of the output's scale (Wayland) may reach the widget as a resize before its new
    // ratio, or as a new ratio alone; the paint it causes is where the device size is known. The
    // viewer is told after this paint, never inside it.
    if (!sizeCheckQueued_ && deviceSize() != sentSize_) {
        sizeCheckQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            sizeCheckQueued_ = false;
            if (deviceSize() != sentSize_) sendDeviceSize();
        });
    }
    // Uncovering the window puts back the picture last presented; the viewer draws nothing here.
    ws_.mainWindowExposed();
    QPainter painter(this);
    const QImage& image = ws_.shownImage(devicePixelRatioF());
    if (image.isNull()) {
        painter.fillRect(rect(), QColor::fromRgb(QRgb(kBorderColour)));
        return;
    }
    painter.drawImage(QPointF(0, 0), image);
    if (!ws_.note().empty()) paintNote(painter, ws_.note());
}

// A dark translucent box with white text, sized in logical pixels (the painter's), so that it
// grows with the desktop's scale; the photo's pixels outside the box stay as presented.
void MainWidget::paintNote(QPainter& painter, const FrameNote& note) {
    QStringList lines;
    for (const std::string* line : {&note.firstLine, &note.secondLine})
        if (!line->empty()) lines << QString::fromUtf8(line->data(), qsizetype(line->size()));
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int pad = metrics.height() / 2;
    int textWidth = 0;
    for (const QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const bool bar = note.progress >= 0;
    const int barHeight = bar ? pad : 0;
    const int width = std::min(textWidth + 2 * pad, this->width());
    const int height = int(lines.size()) * metrics.height() + 2 * pad + (bar ? barHeight + pad : 0);
    const int left = (this->width() - width) / 2;
    const int top = note.place == NotePlace::Centre ? (this->height() - height) / 2 : this->height() - height - 3 * pad;
    const QRect box(left, top, width, height);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, QColor(0, 0, 0, 176));
    painter.setPen(Qt::white);
    int y = top + pad;
    for (const QString& line : lines) {
        painter.drawText(QRect(left + pad, y, width - 2 * pad, metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += metrics.height();
    }
    if (bar) {
        const QRect track(left + pad, y + pad / 2, width - 2 * pad, barHeight);
        painter.fillRect(track, QColor(255, 255, 255, 64));
        const float fraction = std::clamp(note.progress, 0.0f, 1.0f);
        painter.fillRect(QRect(track.left(), track.top(), int(track.width() * fraction), track.height()), Qt::white);
    }
}

QSize MainWidget::deviceSize() const {
    const double ratio = devicePixelRatioF();
    return QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

void MainWidget::sendDeviceSize() {
    sentSize_ = deviceSize();
    ws_.send(ws_.mainHandle(), Msg::Size, 0, makeLParam(unsigned(sentSize_.width()), unsigned(sentSize_.height())));
}

void MainWidget::resizeEvent(QResizeEvent*) { sendDeviceSize(); }

void MainWidget::keyPressEvent(QKeyEvent* event) {
    const std::uint32_t code = virtualKeyOf(event->key(), event->modifiers() & Qt::KeypadModifier);
    if (event->modifiers() & Qt::AltModifier) {
        // Alt combinations arrive as the system's keys: Alt+F4 ends the viewer, others do nothing.
        ws_.send(ws_.mainHandle(), Msg::SysKeyDown, code, 0);
        return;
    }
    ws_.send(ws_.mainHandle(), Msg::KeyDown, code, 0);
    QString text = event->text();
    if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F)
        ws_.send(ws_.mainHandle(), Msg::Char, text[0].unicode(), 0);
}

std::intptr_t MainWidget::pointerLParam(const QPointF& position) const {
    double ratio = devicePixelRatioF();
    long x = std::lround(position.x() * ratio);
    long y = std::lround(position.y() * ratio);
    return makeLParam(unsigned(std::max(0L, x)), unsigned(std::max(0L, y)));
}

void MainWidget::mouseMoveEvent(QMouseEvent* event) {
    ws_.send(ws_.mainHandle(), Msg::MouseMove, 0, pointerLParam(event->position()));
}

void MainWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ws_.send(ws_.mainHandle(), Msg::LButtonDown, 0, pointerLParam(event->position()));
    else if (event->button() == Qt::RightButton) ws_.send(ws_.mainHandle(), Msg::RButtonDown, 0, pointerLParam(event->position()));
}

void MainWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ws_.send(ws_.mainHandle(), Msg::LButtonUp, 0, pointerLParam(event->position()));
}

void MainWidget::wheelEvent(QWheelEvent* event) {
    // The vertical turn as the hand made it: a desktop's "natural scrolling" inverts the deltas
    // it reports, and says so.
    int turn = event->angleDelta().y();
    if (event->inverted()) turn = -turn;
    if (turn == 0) return;
    turn = std::clamp(turn, -32768, 32767);
    ws_.send(ws_.mainHandle(), Msg::MouseWheel, makeWheelWParam(turn), pointerLParam(event->position()));
}

void MainWidget::closeEvent(QCloseEvent* event) {
    // A close from the window manager: the viewer destroys the window itself, running its shutdown.
    event->ignore();
    ws_.send(ws_.mainHandle(), Msg::Close, 0, 0);
}

}  // namespace glimmora::qt
