// The shell's services: the trash, starting a program, pausing.
#include <QProcess>
#include <QThread>

#include "platform/qt/qt_window_system.h"

namespace glimmora::qt {

TrashOutcome QtWindowSystem::moveToTrash(WindowHandle, const char*) { return TrashOutcome::Failed; }

bool QtWindowSystem::startDetached(const char* program, const char* argument, const char* workingDirectory) {
    return QProcess::startDetached(QString::fromLocal8Bit(program), {QString::fromLocal8Bit(argument)},
                                   QString::fromLocal8Bit(workingDirectory));
}

void QtWindowSystem::pause(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

}  // namespace glimmora::qt
