// The desktop's services: the trash, starting a program, pausing.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <cerrno>
#include <sys/wait.h>

#include "base/os.h"
#include "platform/qt/freedesktop_trash.h"
#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {
namespace {

void showTrashFailure(QWidget* owner, const QString& name) {
    QMessageBox failure(owner);
    failure.setIcon(QMessageBox::Warning);
    failure.setWindowTitle("Glimmora");
    failure.setTextFormat(Qt::PlainText);
    failure.setText(QString("%1 could not be moved to the trash.").arg(name));
    failure.setStandardButtons(QMessageBox::Ok);
    execMessageBox(failure, owner);
}

}  // namespace

// Asks first, as the desktop's own file managers do, then moves the file into the freedesktop
// trash. Nothing is ever deleted outright.
TrashOutcome QtWindowSystem::moveToTrash(WindowHandle owner, const char* path, std::string& item) {
    const QByteArray bytes(path);
    const QString file = QFile::decodeName(bytes);
    const QString name = QFileInfo(file).fileName();

    // Qt carries paths as text. A path that is not valid UTF-8 comes back from that text as other
    // bytes (U+FFFD for each stray byte), which may name another file beside this one; Qt cannot
    // trash it, so it fails before anything is asked or touched.
    if (QFile::encodeName(file) != bytes) {
        showTrashFailure(widgetOf(owner), name);
        return TrashOutcome::Failed;
    }

    QMessageBox question(widgetOf(owner));
    question.setIcon(QMessageBox::Question);
    question.setWindowTitle("Glimmora");
    question.setTextFormat(Qt::PlainText);
    question.setText(QString("Move %1 to the trash?").arg(name));
    question.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::No);
    if (execMessageBox(question, widgetOf(owner)) != QMessageBox::Yes) return TrashOutcome::Declined;

    if (moveToFreedesktopTrash(path, &item) == TrashMove::Moved) return TrashOutcome::Moved;

    showTrashFailure(widgetOf(owner), name);
    return TrashOutcome::Failed;
}

RestoreOutcome QtWindowSystem::restoreFromTrash(const char* path, const std::string& item) {
    switch (restoreFromFreedesktopTrash(path, item)) {
    case TrashRestore::Restored: return RestoreOutcome::Restored;
    case TrashRestore::NameTaken: return RestoreOutcome::NameTaken;
    case TrashRestore::Failed: break;
    }
    return RestoreOutcome::Failed;
}

// As text for an editor or a terminal, and as a file for a file manager.
void QtWindowSystem::copyPathToClipboard(WindowHandle, std::string_view path) {
    const QString file = QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
    auto* data = new QMimeData;
    data->setText(file);
    data->setUrls({QUrl::fromLocalFile(file)});
    QGuiApplication::clipboard()->setMimeData(data);
}

// The OS module starts the program (os::startProgram); the event loop reaps it.
bool QtWindowSystem::startDetached(const char* program, const char* argument, const char* workingDirectory) {
    const std::intptr_t pid = os::startProgram(program, argument, workingDirectory);
    if (pid < 0) return false;

    // The child runs on its own; the event loop looks for its end now and then.
    children_.push_back(pid_t(pid));
    if (!reaper_.isActive()) reaper_.start();
    return true;
}

void QtWindowSystem::reapChildren() {
    std::erase_if(children_, [](pid_t pid) {
        pid_t result = waitpid(pid, nullptr, WNOHANG);
        return result == pid || (result < 0 && errno != EINTR);
    });
    if (children_.empty()) reaper_.stop();
}

void QtWindowSystem::pause(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

}  // namespace glimmora::qt
