// The Qt layer on the offscreen platform: the messages its events become, placement in device
// pixels, the open-file dialog's buffer, the trash and the start of Tintor. Modal boxes are
// answered from a timer in their own event loop.
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/qt/qt_window_system.h"
#include "tests/support/test_support.h"

// QString is printed as its text when an expectation fails.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace glimmora::qt {
namespace {

using glimmora::testing::fileExists;
using glimmora::testing::ScratchFolder;

struct Received {
    Msg message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Received&) const = default;
};

void PrintTo(const Received& r, std::ostream* out) {
    *out << "{0x" << std::hex << std::uint32_t(r.message) << ", 0x" << r.wParam << ", (" << std::dec
         << loWord(r.lParam) << "," << hiWord(r.lParam) << ")}";
}

// The device pixel ratio the run was started with (QT_SCALE_FACTOR), 1 without one.
double expectedRatio() {
    bool ok = false;
    double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// Answers every modal widget that opens while it lives: message boxes with the next of the
// queued buttons (Escape's button once the queue is empty), recording their texts; any other
// modal widget goes to `other`.
class ModalAnswers {
public:
    explicit ModalAnswers(std::deque<QMessageBox::StandardButton> buttons = {},
                          std::function<void(QWidget*)> other = {})
        : buttons_(std::move(buttons)), other_(std::move(other)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(5);
    }
    std::vector<QString> texts;

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts.push_back(box->text());
            QAbstractButton* button = box->escapeButton();
            if (!buttons_.empty()) {
                button = box->button(buttons_.front());
                buttons_.pop_front();
            }
            if (button) button->click();
            else box->reject();
        } else if (other_) {
            other_(modal);
        } else {
            modal->close();
        }
    }
    QTimer timer_;
    std::deque<QMessageBox::StandardButton> buttons_;
    std::function<void(QWidget*)> other_;
};

class QtLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mainWindow = ws.createMainWindow([this](WindowHandle, Msg m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
            received.push_back({m, w, l});
            return 0;
        });
        ASSERT_NE(mainWindow, 0u);
        ASSERT_EQ(received, (std::vector<Received>{{Msg::Create, 0, 0}}));
        ws.showMainWindow(mainWindow);
        ratio = ws.devicePixelRatio();
        ASSERT_DOUBLE_EQ(ratio, expectedRatio());
    }
    QWidget* mainWidget() { return ws.widgetOf(mainWindow); }
    std::vector<Received> afterEvent(QEvent& event) {
        received.clear();
        QCoreApplication::sendEvent(mainWidget(), &event);
        return received;
    }

    QtWindowSystem ws;
    WindowHandle mainWindow = 0;
    double ratio = 1.0;
    std::vector<Received> received;
};

TEST_F(QtLayerTest, KeysBecomeVirtualKeyCodesAndCharactersFollowTheirKeyDown) {
    const std::uint32_t unbound = 0;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::vector<Received> expected;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "\b", {{Msg::KeyDown, Key::Back, 0}}},
        {Qt::Key_Return, Qt::NoModifier, "\r", {{Msg::KeyDown, Key::Return, 0}}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", {{Msg::KeyDown, Key::Return, 0}}},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", {{Msg::KeyDown, Key::Escape, 0}}},
        {Qt::Key_Space, Qt::NoModifier, " ", {{Msg::KeyDown, Key::Space, 0}, {Msg::Char, ' ', 0}}},
        {Qt::Key_PageUp, Qt::NoModifier, "", {{Msg::KeyDown, Key::PageUp, 0}}},
        {Qt::Key_PageDown, Qt::NoModifier, "", {{Msg::KeyDown, Key::PageDown, 0}}},
        {Qt::Key_End, Qt::NoModifier, "", {{Msg::KeyDown, Key::End, 0}}},
        {Qt::Key_Home, Qt::NoModifier, "", {{Msg::KeyDown, Key::Home, 0}}},
        {Qt::Key_Left, Qt::NoModifier, "", {{Msg::KeyDown, Key::Left, 0}}},
        {Qt::Key_Up, Qt::NoModifier, "", {{Msg::KeyDown, Key::Up, 0}}},
        {Qt::Key_Right, Qt::NoModifier, "", {{Msg::KeyDown, Key::Right, 0}}},
        {Qt::Key_Down, Qt::NoModifier, "", {{Msg::KeyDown, Key::Down, 0}}},
        {Qt::Key_Up, Qt::ControlModifier, "", {{Msg::KeyDown, Key::Up, 0}}},
        {Qt::Key_Control, Qt::ControlModifier, "", {{Msg::KeyDown, Key::Control, 0}}},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", {{Msg::KeyDown, Key::Delete, 0}}},
        {Qt::Key_F1, Qt::NoModifier, "", {{Msg::KeyDown, Key::F1, 0}}},
        {Qt::Key_A, Qt::NoModifier, "a", {{Msg::KeyDown, 'A', 0}, {Msg::Char, 'a', 0}}},
        {Qt::Key_F4, Qt::AltModifier, "", {{Msg::SysKeyDown, Key::F4, 0}}},
        {Qt::Key_X, Qt::AltModifier, "x", {{Msg::SysKeyDown, 'X', 0}}},
        {Qt::Key_Slash, Qt::NoModifier, "/", {{Msg::KeyDown, unbound, 0}, {Msg::Char, '/', 0}}},
        {Qt::Key_Question, Qt::ShiftModifier, "?", {{Msg::KeyDown, unbound, 0}, {Msg::Char, '?', 0}}},
        {Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), {{Msg::KeyDown, unbound, 0}}},
        // '+' and '-' are the keys Windows names by them; '=' is the '+' key of a US keyboard,
        // and the keypad's have codes of their own.
        {Qt::Key_Plus, Qt::ShiftModifier, "+", {{Msg::KeyDown, Key::OemPlus, 0}, {Msg::Char, '+', 0}}},
        {Qt::Key_Equal, Qt::NoModifier, "=", {{Msg::KeyDown, Key::OemPlus, 0}, {Msg::Char, '=', 0}}},
        {Qt::Key_Minus, Qt::NoModifier, "-", {{Msg::KeyDown, Key::OemMinus, 0}, {Msg::Char, '-', 0}}},
        {Qt::Key_Plus, Qt::KeypadModifier, "+", {{Msg::KeyDown, Key::NumpadAdd, 0}, {Msg::Char, '+', 0}}},
        {Qt::Key_Minus, Qt::KeypadModifier, "-", {{Msg::KeyDown, Key::NumpadSubtract, 0}, {Msg::Char, '-', 0}}},
        {Qt::Key_0, Qt::KeypadModifier, "0", {{Msg::KeyDown, Key::Numpad0, 0}, {Msg::Char, '0', 0}}},
        {Qt::Key_0, Qt::NoModifier, "0", {{Msg::KeyDown, '0', 0}, {Msg::Char, '0', 0}}},
        {Qt::Key_R, Qt::ShiftModifier, "R", {{Msg::KeyDown, 'R', 0}, {Msg::Char, 'R', 0}}},
        {Qt::Key_C, Qt::ControlModifier, "\x03", {{Msg::KeyDown, 'C', 0}}},
    };
    for (const Case& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(afterEvent(press), c.expected) << "key 0x" << std::hex << c.key << " modifiers 0x" << c.modifiers.toInt();
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.text);
        EXPECT_EQ(afterEvent(release), std::vector<Received>{}) << "release of key 0x" << std::hex << c.key;
    }
}

TEST_F(QtLayerTest, SizeAndPointerPositionsComeInDevicePixels) {
    // Shown over the whole screen: the screen's size in device pixels.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize device = screen->geometry().size() * ratio;
    std::vector<Received> sizes;
    for (const Received& r : received)
        if (r.message == Msg::Size) sizes.push_back(r);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), (Received{Msg::Size, 0, makeLParam(unsigned(device.width()), unsigned(device.height()))}));

    received.clear();
    mainWidget()->resize(300, 201);
    EXPECT_EQ(received, (std::vector<Received>{{Msg::Size, 0, makeLParam(unsigned(300 * ratio), unsigned(201 * ratio))}}));

    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        QPointF at;  // logical
        std::vector<Received> expected;
    };
    auto at = [this](double x, double y) { return makeLParam(unsigned(std::lround(x * ratio)), unsigned(std::lround(y * ratio))); };
    const Case cases[] = {
        {QEvent::MouseMove, Qt::NoButton, {100, 12}, {{Msg::MouseMove, 0, at(100, 12)}}},
        // A fraction of a logical pixel is a device pixel of its own at a ratio of 2.
        {QEvent::MouseMove, Qt::NoButton, {10.5, 12.5}, {{Msg::MouseMove, 0, at(10.5, 12.5)}}},
        // Dragged beyond the window's top-left corner: held at 0, never wrapped to 65535.
        {QEvent::MouseMove, Qt::NoButton, {-4, -1}, {{Msg::MouseMove, 0, makeLParam(0, 0)}}},
        {QEvent::MouseButtonPress, Qt::LeftButton, {7, 300}, {{Msg::LButtonDown, 0, at(7, 300)}}},
        {QEvent::MouseButtonRelease, Qt::LeftButton, {8, 301}, {{Msg::LButtonUp, 0, at(8, 301)}}},
        {QEvent::MouseButtonPress, Qt::RightButton, {390, 5}, {{Msg::RButtonDown, 0, at(390, 5)}}},
        {QEvent::MouseButtonRelease, Qt::RightButton, {390, 5}, {}},
        {QEvent::MouseButtonPress, Qt::MiddleButton, {1, 1}, {}},
    };
    for (const Case& c : cases) {
        Qt::MouseButtons held = c.type == QEvent::MouseButtonPress ? Qt::MouseButtons(c.button) : Qt::NoButton;
        QMouseEvent event(c.type, c.at, mainWidget()->mapToGlobal(c.at), c.button, held, Qt::NoModifier);
        EXPECT_EQ(afterEvent(event), c.expected) << "event " << c.type << " at " << c.at.x() << "," << c.at.y();
    }
}

TEST_F(QtLayerTest, WheelTurnsArriveAsTheirSignedNotchFractionsWithThePointer) {
    struct Case {
        QPoint angleDelta;
        bool inverted;
        std::vector<Received> expected;
    };
    const QPointF at(40, 30);
    const std::intptr_t pointer = makeLParam(unsigned(std::lround(40 * ratio)), unsigned(std::lround(30 * ratio)));
    const Case cases[] = {
        {{0, -120}, false, {{Msg::MouseWheel, makeWheelWParam(-120), pointer}}},
        {{0, 120}, false, {{Msg::MouseWheel, makeWheelWParam(120), pointer}}},
        {{0, -15}, false, {{Msg::MouseWheel, makeWheelWParam(-15), pointer}}},
        // "Natural scrolling" reports the turn inverted: the hand's own direction counts.
        {{0, 120}, true, {{Msg::MouseWheel, makeWheelWParam(-120), pointer}}},
        // A sideways turn steps nothing.
        {{120, 0}, false, {}},
    };
    for (const Case& c : cases) {
        QWheelEvent event(at, mainWidget()->mapToGlobal(at), QPoint(), c.angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, c.inverted);
        EXPECT_EQ(afterEvent(event), c.expected) << c.angleDelta.x() << "," << c.angleDelta.y() << " " << c.inverted;
    }
}

TEST(QtLogicalRect, EdgesConvertSoThatControlsStayInsideAndNeighboursMeet) {
    struct Case {
        int x, y, width, height;
        double ratio;
        QRect expected;
    };
    const Case cases[] = {
        {714, 3, 70, 20, 1.0, QRect(714, 3, 70, 20)},
        // The strip at 2: 12 logical rows, 24 device rows, not 26.
        {0, 0, 1024, 25, 2.0, QRect(0, 0, 512, 12)},
        // A button at rows 3 to 22: rows 2 to 21, its 20 rows kept.
        {714, 3, 70, 20, 2.0, QRect(357, 1, 35, 10)},
        {634, 3, 80, 20, 1.5, QRect(422, 2, 54, 13)},
        {0, 0, 1024, 25, 1.25, QRect(0, 0, 819, 20)},
        {11, 22, 33, 44, 1.1, QRect(10, 20, 30, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logicalRect(c.x, c.y, c.width, c.height, c.ratio), c.expected)
            << c.x << "," << c.y << " " << c.width << "x" << c.height << " at " << c.ratio;

    // The strip's six buttons meet edge to edge at every ratio, as they do in device pixels.
    const int lefts[] = {634, 714, 784, 854, 924, 974, 1024};
    for (double r : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        for (int i = 0; i + 1 < 6; ++i) {
            QRect one = logicalRect(lefts[i], 3, lefts[i + 1] - lefts[i], 20, r);
            QRect next = logicalRect(lefts[i + 1], 3, lefts[i + 2] - lefts[i + 1], 20, r);
            EXPECT_EQ(one.x() + one.width(), next.x()) << "button " << i << " at " << r;
        }
        QRect strip = logicalRect(0, 0, 1024, 25, r);
        EXPECT_LE((strip.y() + strip.height()) * r, 25.0) << r;
    }
}

TEST_F(QtLayerTest, TheStripAndItsButtonsStandWhereTheViewerPlacedThemInDevicePixels) {
    WindowHandle strip = ws.createStatic(mainWindow, 0, 0, 1024, 25, 90);
    WindowHandle button = ws.createButton(strip, "Tintor", 714, 3, 70, 20, 92);
    ASSERT_NE(strip, 0u);
    ASSERT_NE(button, 0u);
    // Device rows and columns each control covers on the main window: [left, right) x [top, bottom).
    auto deviceRect = [this](WindowHandle handle) {
        QWidget* widget = ws.widgetOf(handle);
        QPoint topLeft = widget->mapTo(mainWidget(), QPoint(0, 0));
        return QRect(int(topLeft.x() * ratio), int(topLeft.y() * ratio), int(widget->width() * ratio),
                     int(widget->height() * ratio));
    };
    if (ratio == 1.0) {
        EXPECT_EQ(deviceRect(strip), QRect(0, 0, 1024, 25));
        EXPECT_EQ(deviceRect(button), QRect(714, 3, 70, 20));
    } else {
        ASSERT_EQ(ratio, 2.0);
        // Whole logical pixels are two device rows: as near as Qt can place rows 3 to 22 while
        // keeping the 20 rows and staying inside the strip's 25.
        EXPECT_EQ(deviceRect(strip), QRect(0, 0, 1024, 24));
        EXPECT_EQ(deviceRect(button), QRect(714, 2, 70, 20));
    }
}

TEST_F(QtLayerTest, AButtonClickReachesTheStripsProcedureWithTheButtonsHandle) {
    WindowHandle strip = ws.createStatic(mainWindow, 0, 0, 1024, 25, 90);
    WindowHandle fill = ws.createButton(strip, "Fill Screen", 634, 3, 80, 20, 92);
    WindowHandle exit = ws.createButton(strip, "Exit", 974, 3, 50, 20, 92);
    std::vector<Received> stripReceived;
    ws.setWindowProc(strip, [&](WindowHandle window, Msg m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
        EXPECT_EQ(window, strip);
        stripReceived.push_back({m, w, l});
        // As Exit does: the click's own button goes with the strip.
        if (l == std::intptr_t(exit)) ws.destroyWindow(strip);
        return 0;
    });
    received.clear();
    QTest::mouseClick(ws.widgetOf(fill), Qt::LeftButton);
    QTest::mouseClick(ws.widgetOf(exit), Qt::LeftButton);
    EXPECT_EQ(stripReceived, (std::vector<Received>{{Msg::Command, 92, std::intptr_t(fill)},
                                                    {Msg::Command, 92, std::intptr_t(exit)}}));
    EXPECT_EQ(received, std::vector<Received>{}) << "the main window hears nothing of the click";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ws.widgetOf(strip), nullptr);
    EXPECT_EQ(ws.widgetOf(exit), nullptr);
}

TEST_F(QtLayerTest, TheOpenDialogOpensInTheFolderAskedAndGivesTheChosenFullPath) {
    ScratchFolder folder;
    const std::string path = folder.write("a photo with a longer name.jpg", "x");
    for (bool accept : {true, false}) {
        QString directorySeen;
        ModalAnswers answers({}, [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            directorySeen = dialog->directory().absolutePath();
            QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
        });
        std::string chosen = ws.openFileDialog({mainWindow, folder.path(), "a photo with a longer name.jpg"});
        EXPECT_EQ(directorySeen.toStdString(), folder.path());
        EXPECT_EQ(chosen, accept ? path : std::string()) << "the proposed name is the one chosen";
    }
}

// The trash in a scratch folder: XDG_DATA_HOME points there while the test runs.
class QtTrashTest : public QtLayerTest {
protected:
    void SetUp() override {
        QtLayerTest::SetUp();
        hadDataHome_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        dataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder / "data"));
    }
    void TearDown() override {
        if (hadDataHome_) qputenv("XDG_DATA_HOME", dataHome_);
        else qunsetenv("XDG_DATA_HOME");
    }
    std::string trashed(const std::string& name) { return folder / ("data/Trash/files/" + name); }

    ScratchFolder folder;

private:
    bool hadDataHome_ = false;
    QByteArray dataHome_;
};

TEST_F(QtTrashTest, AConfirmedDeleteMovesTheFileAndADeclinedOneKeepsIt) {
    const std::string photo = folder.write("photos/a b.jpg", "photo");
    {
        ModalAnswers answers({QMessageBox::No});
        std::string item;
        EXPECT_EQ(ws.moveToTrash(mainWindow, photo.c_str(), item), TrashOutcome::Declined);
        EXPECT_EQ(answers.texts, std::vector<QString>{"Move a b.jpg to the trash?"});
    }
    EXPECT_TRUE(fileExists(photo));
    {
        ModalAnswers answers({QMessageBox::Yes});
        std::string item;
        EXPECT_EQ(ws.moveToTrash(mainWindow, photo.c_str(), item), TrashOutcome::Moved);
        EXPECT_EQ(answers.texts, std::vector<QString>{"Move a b.jpg to the trash?"});
        EXPECT_EQ(item, trashed("a b.jpg"));
    }
    EXPECT_FALSE(fileExists(photo));
    EXPECT_TRUE(fileExists(trashed("a b.jpg")));
    EXPECT_TRUE(fileExists(folder / "data/Trash/info/a b.jpg.trashinfo"));
    // And back, asking nothing.
    EXPECT_EQ(ws.restoreFromTrash(photo.c_str(), trashed("a b.jpg")), RestoreOutcome::Restored);
    EXPECT_TRUE(fileExists(photo));
    EXPECT_FALSE(fileExists(folder / "data/Trash/info/a b.jpg.trashinfo"));
}

TEST_F(QtTrashTest, ANameThatIsNotUtf8FailsWithTheFailureBoxAndNothingMoves) {
    // Qt would read "caf\xE9.jpg" as "caf\uFFFD.jpg", whose UTF-8 names the file beside it.
    struct Case {
        std::string relative;
        std::string shownName;
    };
    const Case cases[] = {
        {"photos/caf\xE9.jpg", "caf\xEF\xBF\xBD.jpg"},
        {"fot\xF6s/a.jpg", "a.jpg"},
    };
    for (const Case& c : cases) {
        const std::string photo = folder.write(c.relative, "photo");
        const std::string lookalike = folder.write("photos/caf\xEF\xBF\xBD.jpg", "another photo");
        ModalAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        std::string item;
        EXPECT_EQ(ws.moveToTrash(mainWindow, photo.c_str(), item), TrashOutcome::Failed) << c.relative;
        EXPECT_EQ(answers.texts,
                  std::vector<QString>{QString::fromStdString(c.shownName) + " could not be moved to the trash."})
            << "one box, the failure, and no question that could not be carried out";
        EXPECT_TRUE(fileExists(photo)) << c.relative;
        EXPECT_TRUE(fileExists(lookalike));
        EXPECT_FALSE(fileExists(folder / "data/Trash/files")) << "nothing went to the trash";
    }
}

// Tintor stand-ins report through a pipe whose write end they inherit: once the test closes its
// own end, reading to the end waits exactly until the child is done.
class QtStartTest : public QtLayerTest {
protected:
    std::string program(const std::string& relative, const std::string& text, mode_t mode) {
        std::string path = folder.write(relative, text);
        ::chmod(path.c_str(), mode);
        return path;
    }
    // Starts with the pipe's write end open in the child; returns whether the start succeeded
    // and what the child wrote.
    std::pair<bool, std::string> start(const std::string& path, const std::string& argument, const std::string& cwd) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        qputenv("GLIMMORA_TEST_FD", QByteArray::number(fds[1]));
        bool started = ws.startDetached(path.c_str(), argument.c_str(), cwd.c_str());
        ::close(fds[1]);
        std::string output;
        char chunk[4096];
        for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            output.append(chunk, std::size_t(n));
        }
        ::close(fds[0]);
        qunsetenv("GLIMMORA_TEST_FD");
        return {started, output};
    }

    ScratchFolder folder;
};

constexpr const char* kStandIn =
    "#!/bin/sh\n"
    "{ pwd -P; printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > /dev/fd/$GLIMMORA_TEST_FD\n";

TEST_F(QtStartTest, TintorReceivesTheNameAndFolderAsTheirExactBytes) {
    const std::string tintor = program("program/Tintor", kStandIn, 0755);
    struct Case {
        std::string folderName;
        std::string name;
    };
    const Case cases[] = {
        {"photos", "b.jpg"},
        {"caf\xE9 photos", "caf\xE9.jpg"},
        {"odd $HOME `x`", "my photo; touch pwned & $(touch pwned2) 'q' \"d\" | x > y.jpg"},
    };
    for (const Case& c : cases) {
        const std::string photos = folder.makeFolder(c.folderName);
        char real[PATH_MAX];
        ASSERT_NE(::realpath(photos.c_str(), real), nullptr);
        auto [started, output] = start(tintor, c.name, photos);
        EXPECT_TRUE(started) << c.name;
        EXPECT_EQ(output, std::string(real) + "\n1\n" + c.name + "\n");
        EXPECT_FALSE(fileExists(photos + "/pwned") || fileExists(photos + "/pwned2") || fileExists(photos + "/y.jpg"))
            << "no shell ran any part of the name";
    }

    // Collected once it ends: the main thread is left with no child, not even a zombie.
    const std::string children = "/proc/self/task/" + std::to_string(::getpid()) + "/children";
    if (fileExists(children)) {
        auto childrenNow = [&] {
            std::ifstream in(children);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return childrenNow().empty(); }, 20000)) << "left: " << childrenNow();
    }
}

TEST_F(QtStartTest, AProgramThatCannotRunIsAFailure) {
    const std::string photos = folder.makeFolder("photos");
    const std::string tintor = program("program/Tintor", kStandIn, 0755);
    struct Case {
        const char* what;
        std::string program;
        std::string workingDirectory;
    };
    const Case cases[] = {
        {"missing", folder / "program/None", photos},
        {"not executable", program("program/Plain", kStandIn, 0644), photos},
        {"a folder", folder.makeFolder("program/Folder"), photos},
        // Never handed to a shell to make sense of.
        {"no #! line", program("program/Script", "printf '%s\\n' run > /dev/fd/$GLIMMORA_TEST_FD\n", 0755), photos},
        {"relative", "program/Tintor", folder.path()},
        {"missing folder", tintor, folder / "gone"},
    };
    for (const Case& c : cases) {
        auto [started, output] = start(c.program, "a.jpg", c.workingDirectory);
        EXPECT_FALSE(started) << c.what;
        EXPECT_EQ(output, "") << c.what;
    }
}

}  // namespace
}  // namespace glimmora::qt
