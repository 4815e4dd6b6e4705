// Message boxes and the open-file dialog.
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "photolist/photo_extensions.h"
#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {
namespace {

QString fileName(std::string_view bytes) { return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size()))); }

// While a box drawn inside the main window is up, the window itself takes no input, as a window
// blocked by a modal one: the viewer is in the middle of the call that asked, and a key, a click
// or a close meant for it waits for the answer. Tab stays among the box's buttons.
class OwnerBlocked : public QObject {
public:
    explicit OwnerBlocked(QWidget* owner) : owner_(owner), policy_(owner->focusPolicy()) {
        owner_->setFocusPolicy(Qt::NoFocus);
        owner_->installEventFilter(this);
    }
    ~OwnerBlocked() override {
        if (!owner_) return;
        owner_->removeEventFilter(this);
        owner_->setFocusPolicy(policy_);
        owner_->setFocus();
    }
    OwnerBlocked(const OwnerBlocked&) = delete;
    OwnerBlocked& operator=(const OwnerBlocked&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != owner_) return false;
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
    Qt::FocusPolicy policy_;
};

}  // namespace

int execMessageBox(QMessageBox& box, QWidget* owner) {
    // The main window is always shown full screen; its state can read otherwise while the
    // compositor has not yet configured it so, as when a box is raised by its first paint.
    const bool inside = dynamic_cast<MainWidget*>(owner) != nullptr &&
                        QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (!inside) return box.exec();

    OwnerBlocked blocked(owner);
    box.setWindowFlags(Qt::Widget);  // a child of the owner, drawn in its surface
    // Filled and outlined as a window would be, so that it stands apart from the photo.
    box.setStyleSheet("QMessageBox { background: palette(window); border: 1px solid palette(shadow); }");
    box.show();  // sized by its own show event
    box.move((owner->width() - box.width()) / 2, (owner->height() - box.height()) / 2);
    QAbstractButton* first = box.defaultButton();
    if (!first) first = box.buttons().value(0);
    if (first) first->setFocus();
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()).toStdString();
}

}  // namespace glimmora::qt
