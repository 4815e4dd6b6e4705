// The desktop's services: the trash, starting a program, pausing.
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/qt/freedesktop_trash.h"
#include "platform/qt/qt_window_system.h"

extern char** environ;

namespace glimmora::qt {
namespace {

void showTrashFailure(QWidget* owner, const QString& name) {
    QMessageBox failure(owner);
    failure.setIcon(QMessageBox::Warning);
    failure.setWindowTitle("Glimmora");
    failure.setTextFormat(Qt::PlainText);
    failure.setText(QString("%1 could not be moved to the trash.").arg(name));
    failure.setStandardButtons(QMessageBox::Ok);
    failure.exec();
}

// The spawn's file actions and attributes, released however the start ends.
class SpawnSetup {
public:
    SpawnSetup() {
        haveActions_ = posix_spawn_file_actions_init(&actions_) == 0;
        haveAttributes_ = posix_spawnattr_init(&attributes_) == 0;
    }
    ~SpawnSetup() {
        if (haveActions_) posix_spawn_file_actions_destroy(&actions_);
        if (haveAttributes_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child enters `workingDirectory`, leaves the viewer's session (a terminal's hang-up or
    // Ctrl+C does not reach it) and starts with no signal blocked and SIGPIPE at its default.
    bool prepare(const char* workingDirectory) {
        if (!haveActions_ || !haveAttributes_) return false;
        if (posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory) != 0) return false;
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        return posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                          POSIX_SPAWN_SETSIGDEF) == 0 &&
               posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0;
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool haveActions_ = false;
    bool haveAttributes_ = false;
};

}  // namespace

// Asks first, as the desktop's own file managers do, then moves the file into the freedesktop
// trash. Nothing is ever deleted outright.
TrashOutcome QtWindowSystem::moveToTrash(WindowHandle owner, const char* path) {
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
    if (question.exec() != QMessageBox::Yes) return TrashOutcome::Declined;

    if (moveToFreedesktopTrash(path) == TrashMove::Moved) return TrashOutcome::Moved;

    showTrashFailure(widgetOf(owner), name);
    return TrashOutcome::Failed;
}

// The program, its one argument and the folder go to the child as the bytes they are, with no
// shell between: no character of a name can change what runs. glibc's posix_spawn reports a
// failed chdir or exec (a missing or non-executable program) as its own result, so a program
// that cannot run is a failure here, not a child that ends at once.
bool QtWindowSystem::startDetached(const char* program, const char* argument, const char* workingDirectory) {
    // A relative program would be looked up in the working directory, the photo's folder.
    if (!program || program[0] != '/' || !argument || !workingDirectory) return false;
    SpawnSetup setup;
    if (!setup.prepare(workingDirectory)) return false;

    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, setup.actions(), setup.attributes(), argv, environ) != 0) return false;

    // The child runs on its own; the event loop looks for its end now and then.
    children_.push_back(pid);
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
