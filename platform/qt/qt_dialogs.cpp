// Message boxes and the open-file dialog.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cstring>

#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {

void QtWindowSystem::messageBox(WindowHandle owner, std::string_view text, const char* title) {
    QMessageBox box(widgetOf(owner));
    box.setIcon(QMessageBox::NoIcon);
    box.setText(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
    box.setWindowTitle(title ? QString::fromLocal8Bit(title) : QString());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtWindowSystem::openFileDialog(OpenDialogParams& params) {
    if (!params.filled || params.file == nullptr || params.maxFile == 0) return false;
    QFileDialog dialog(widgetOf(params.owner));
    // Qt's own dialog, not a desktop portal: it works everywhere and can be driven in tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The viewer lists extensions in any letter case, so the dialog shows them alike ("a.Jpg");
    // the description alone is shown.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilter(QString("%1 (*.[jJ][pP][gG] *.[bB][mM][pP])").arg(params.filterDescription ? params.filterDescription : ""));
    if (params.initialDir && *params.initialDir) dialog.setDirectory(QString::fromLocal8Bit(params.initialDir));
    if (*params.file) dialog.selectFile(QString::fromLocal8Bit(params.file));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;

    QByteArray path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toLocal8Bit();
    QByteArray name = QFileInfo(dialog.selectedFiles().first()).fileName().toLocal8Bit();
    // A path that does not fit its buffer is refused, never cut.
    if (std::size_t(path.size()) + 1 > params.maxFile) return false;
    std::memcpy(params.file, path.constData(), std::size_t(path.size()) + 1);
    if (params.fileTitle && std::size_t(name.size()) + 1 <= params.maxFileTitle)
        std::memcpy(params.fileTitle, name.constData(), std::size_t(name.size()) + 1);
    return true;
}

}  // namespace glimmora::qt
