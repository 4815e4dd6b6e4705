// Message boxes and the open-file dialog.
#include <QEvent>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "photolist/photo_extensions.h"
#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {
namespace {

QString fileName(std::string_view bytes) { return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size()))); }

// While a dialog drawn inside the main window is up, the window and the strip's buttons in it take
// no input, as a window blocked by a modal one: the viewer is in the middle of the call that asked,
// and a key, a click or a close meant for it waits for the answer. Tab stays in the dialog.
class OwnerBlocked : public QObject {
public:
    OwnerBlocked(QWidget* owner, QWidget* dialog) : owner_(owner), dialog_(dialog), policy_(owner->focusPolicy()) {
        owner_->setFocusPolicy(Qt::NoFocus);
        qApp->installEventFilter(this);  // the owner's children too, which it would not see
    }
    ~OwnerBlocked() override {
        qApp->removeEventFilter(this);
        if (!owner_) return;
        owner_->setFocusPolicy(policy_);
        owner_->setFocus();
    }
    OwnerBlocked(const OwnerBlocked&) = delete;
    OwnerBlocked& operator=(const OwnerBlocked&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !owner_ || !(widget == owner_ || owner_->isAncestorOf(widget))) return false;
        if (dialog_ && (widget == dialog_ || dialog_->isAncestorOf(widget))) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::Close: return true;
        default: return false;
        }
    }

private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> dialog_;
    Qt::FocusPolicy policy_;
};

}  // namespace

bool drawsInside(QWidget* owner) {
    // The main window is always shown full screen; its state can read otherwise while the
    // compositor has not yet configured it so, as when a box is raised by its first paint. Before
    // it is shown (a start without a photo) nothing covers the screen and a window of its own works.
    return dynamic_cast<MainWidget*>(owner) != nullptr && owner->isVisible() &&
           QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void showInside(QDialog& dialog, QWidget* owner, QWidget* focus) {
    dialog.setParent(owner, Qt::Widget);  // a child of the owner, drawn in its surface
    // Filled and outlined as a window would be, so that it stands apart from the photo.
    dialog.setStyleSheet("QDialog { background: palette(window); border: 1px solid palette(shadow); }");
    // A key or a click the dialog leaves alone is not the viewer's either, as with a window.
    dialog.setAttribute(Qt::WA_NoMousePropagation);
    dialog.show();  // sized by its own show event
    // No larger than the owner, so that every part of it can be reached (a small screen at scale 2);
    // a message box gives itself a fixed size, which fitTextInside mends.
    dialog.resize(dialog.size().boundedTo(owner->size()));
    dialog.move((owner->width() - dialog.width()) / 2, (owner->height() - dialog.height()) / 2);
    dialog.raise();
    if (focus) focus->setFocus();
}

namespace {

// A box taller than the window it is drawn in (the help on a 384-pixel screen) keeps its buttons on
// screen: its text goes into a scrolled area (by the wheel, its bar, or its keys once Tab reaches
// it), and the box takes the window's height. QMessageBox gives itself a fixed size from its text.
void fitTextInside(QMessageBox& box, QWidget* owner) {
    if (box.height() <= owner->height()) return;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!label || !grid) return;
    // The box sizes itself again from its layout: the area asks for the text's width beside a
    // scroll bar, and for the height the window leaves beside the box's buttons and margins.
    const int around = box.height() - label->height();
    auto* scroll = new QScrollArea(&box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(label->width() + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setFixedHeight(std::max(label->fontMetrics().height(), owner->height() - around));
    delete grid->replaceWidget(label, scroll);
    scroll->setWidget(label);
    scroll->show();
    QCoreApplication::sendPostedEvents(&box, QEvent::LayoutRequest);
    box.move((owner->width() - box.width()) / 2, (owner->height() - box.height()) / 2);
}

}  // namespace

int execMessageBox(QMessageBox& box, QWidget* owner) {
    if (!drawsInside(owner)) return box.exec();

    OwnerBlocked blocked(owner, &box);
    QAbstractButton* first = box.defaultButton();
    if (!first) first = box.buttons().value(0);
    showInside(box, owner, first);
    fitTextInside(box, owner);
    return box.exec();
}

void QtWindowSystem::messageBox(WindowHandle owner, std::string_view text, const char* title) {
    QMessageBox box(widgetOf(owner));
    box.setIcon(QMessageBox::NoIcon);
    box.setText(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
    box.setWindowTitle(title ? QString::fromLocal8Bit(title) : QString());
    box.setStandardButtons(QMessageBox::Ok);
    execMessageBox(box, widgetOf(owner));
}

namespace {

// "Photos (*.[jJ][pP][gG] ...)": every listed extension, in any letter case.
QString photoNameFilter() {
    QString patterns;
    for (const PhotoExtension& e : photoExtensions()) {
        if (!patterns.isEmpty()) patterns += ' ';
        patterns += '*';
        for (char c : e.extension) {
            if (c >= 'a' && c <= 'z') patterns += QString("[%1%2]").arg(QChar(c)).arg(QChar(c - 32));
            else patterns += QChar(c);
        }
    }
    return "Photos (" + patterns + ")";
}

}  // namespace

std::string QtWindowSystem::openFileDialog(const OpenFileRequest& request) {
    QFileDialog dialog(widgetOf(request.owner));
    // Qt's own dialog, not a desktop portal: it works everywhere and can be driven in tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The viewer lists extensions in any letter case, so the dialog shows them alike ("a.Jpg");
    // the description alone is shown.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilter(photoNameFilter());
    if (!request.initialFolder.empty()) dialog.setDirectory(fileName(request.initialFolder));
    if (!request.proposedName.empty()) dialog.selectFile(fileName(request.proposedName));
    QWidget* owner = widgetOf(request.owner);
    std::optional<OwnerBlocked> blocked;
    if (drawsInside(owner)) {
        blocked.emplace(owner, &dialog);
        showInside(dialog, owner, dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()).toStdString();
}

}  // namespace glimmora::qt
