// The shell's services: the trash, starting a program, pausing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {

// Asks first, as the desktop's own file managers do, then moves the file into the freedesktop
// trash. Nothing is ever deleted outright.
TrashOutcome QtWindowSystem::moveToTrash(WindowHandle owner, const char* path) {
    QString file = QString::fromLocal8Bit(path);
    QString name = QFileInfo(file).fileName();

    QMessageBox question(widgetOf(owner));
    question.setIcon(QMessageBox::Question);
    question.setWindowTitle("Glimmora");
    question.setTextFormat(Qt::PlainText);
    question.setText(QString("Move %1 to the trash?").arg(name));
    question.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return TrashOutcome::Declined;

    // Without the data folder, Qt 6.4 puts the "trash" in the current directory and reports
    // success; a result that is not an absolute path is that case.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    bool moved = QFile::moveToTrash(file, &inTrash) && QFileInfo(inTrash).isAbsolute() && !QFileInfo::exists(file);
    if (moved) return TrashOutcome::Moved;

    QMessageBox failure(widgetOf(owner));
    failure.setIcon(QMessageBox::Warning);
    failure.setWindowTitle("Glimmora");
    failure.setTextFormat(Qt::PlainText);
    failure.setText(QString("%1 could not be moved to the trash.").arg(name));
    failure.setStandardButtons(QMessageBox::Ok);
    failure.exec();
    return TrashOutcome::Failed;
}

// Detached and without a shell: the argument reaches the program as one word, whatever it holds.
bool QtWindowSystem::startDetached(const char* program, const char* argument, const char* workingDirectory) {
    return QProcess::startDetached(QString::fromLocal8Bit(program), {QString::fromLocal8Bit(argument)},
                                   QString::fromLocal8Bit(workingDirectory));
}

void QtWindowSystem::pause(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

}  // namespace glimmora::qt
