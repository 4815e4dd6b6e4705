// Message boxes and the open-file dialog.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "photolist/photo_extensions.h"
#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {
namespace {

QString fileName(std::string_view bytes) { return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size()))); }

}  // namespace

void QtWindowSystem::messageBox(WindowHandle owner, std::string_view text, const char* title) {
    QMessageBox box(widgetOf(owner));
    box.setIcon(QMessageBox::NoIcon);
    box.setText(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
    box.setWindowTitle(title ? QString::fromLocal8Bit(title) : QString());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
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
