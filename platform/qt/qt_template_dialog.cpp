// Dialogs built from the templates in resources/, run to their end without an owner.
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <map>

#include "platform/qt/qt_window_system.h"
#include "resources/dialog_template.h"

namespace glimmora::qt {

namespace {

constexpr int kCancelId = 2;

// Pixels per dialog unit come from the dialog font: a quarter of its average character width
// across, an eighth of its height down.
struct DialogUnits {
    int baseX;
    int baseY;
    int x(int units) const { return (units * baseX + 2) / 4; }
    int y(int units) const { return (units * baseY + 4) / 8; }
};

DialogUnits dialogUnitsOf(const QFont& font) {
    QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {std::max(1, (width / 26 + 1) / 2), std::max(1, metrics.height())};
}

class TemplateDialog final : public QDialog, public DialogControls {
public:
    explicit TemplateDialog(DialogProc proc) : proc_(std::move(proc)) {}
    // Deleted with the main window while its loop runs: the loop ends with it.
    ~TemplateDialog() override {
        if (loop_) loop_->quit();
    }
    TemplateDialog(const TemplateDialog&) = delete;
    TemplateDialog& operator=(const TemplateDialog&) = delete;

    void build(const DialogTemplate& t) {
        setWindowTitle(QString::fromUtf8(t.caption.data(), qsizetype(t.caption.size())));
        // A title bar with a close box and nothing else; no owner, so no other window is blocked.
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
        if (t.style & kWsCaption) flags |= Qt::WindowTitleHint;
        if (t.style & kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        setWindowFlags(flags);
        setWindowModality(Qt::NonModal);

        if (t.style & kDsSetFont) {
            QFont dialogFont(QString::fromUtf8(t.fontFace.data(), qsizetype(t.fontFace.size())), t.fontPoints);
            setFont(dialogFont);
        }
        const DialogUnits units = dialogUnitsOf(font());
        setFixedSize(units.x(t.width), units.y(t.height));

        QWidget* previous = nullptr;
        for (const DialogItemTemplate& item : t.items) {
            QAbstractButton* button = makeButton(item);
            if (!button) continue;
            button->setGeometry(units.x(item.x), units.y(item.y), units.x(item.width), units.y(item.height));
            button->setFocusPolicy((item.style & kWsTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
            button->setVisible((item.style & kWsVisible) != 0);
            if (previous) QWidget::setTabOrder(previous, button);
            if (!first_ && (item.style & kWsTabStop) && (item.style & kWsVisible)) first_ = button;
            previous = button;
            buttons_[item.id] = button;
        }

        centred_ = (t.style & kDsCenter) != 0;
        if (centred_) centre();
        else move(units.x(t.x), units.y(t.y));
    }

    // The whole window, frame included, in the middle of the screen.
    void centre() {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }

    // Sends the initialisation, shows the dialog and runs a message loop until the procedure
    // ends it. The rest of the program keeps receiving input meanwhile.
    std::intptr_t run(QPointer<QWidget> main) {
        proc_(*this, Msg::InitDialog, 0);
        const bool inside = drawsInside(main);
        if (!ended_) {
            if (inside) {
                showInside(*this, main, first_);
            } else {
                show();
                if (centred_) centre();  // the frame's size is known once shown
                raise();
                activateWindow();
            }
            QEventLoop loop;
            loop_ = &loop;
            QPointer<TemplateDialog> self(this);
            loop.exec();
            if (!self) return 0;
            loop_ = nullptr;
        }
        hide();
        if (inside && main) main->setFocus();  // the keys are the viewer's again
        return ended_ ? result_ : 0;
    }

    void checkButton(int id, bool checked) override {
        if (QAbstractButton* button = buttonOf(id)) button->setChecked(checked);
    }
    bool isButtonChecked(int id) override {
        QAbstractButton* button = buttonOf(id);
        return button && button->isCheckable() && button->isChecked();
    }
    void endDialog(std::intptr_t result) override {
        ended_ = true;
        result_ = result;
        if (loop_) loop_->quit();
    }

protected:
    // Esc, and the close box below, come to the procedure as Cancel; it decides whether to end.
    void reject() override { command(kCancelId); }
    void accept() override {}
    // Drawn inside the main window, a key the dialog leaves alone stops here, as at a window's edge.
    void keyPressEvent(QKeyEvent* event) override {
        QDialog::keyPressEvent(event);
        if (!isWindow()) event->accept();
    }
    void closeEvent(QCloseEvent* event) override {
        if (!ended_) command(kCancelId);
        if (ended_) event->accept();
        else event->ignore();
    }

private:
    QAbstractButton* makeButton(const DialogItemTemplate& item) {
        if (item.className != "BUTTON") return nullptr;
        const QString text = QString::fromUtf8(item.text.data(), qsizetype(item.text.size()));
        const int id = item.id;
        switch (item.style & kBsTypeMask) {
            case kBsPushButton:
            case kBsDefPushButton: {
                auto* button = new QPushButton(text, this);
                button->setAutoDefault(true);
                button->setDefault((item.style & kBsTypeMask) == kBsDefPushButton);
                connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
                return button;
            }
            case kBsAutoCheckBox: {
                // Toggles itself, then reports the click.
                auto* box = new QCheckBox(text, this);
                connect(box, &QCheckBox::clicked, this, [this, id] { command(id); });
                return box;
            }
            default:
                return nullptr;
        }
    }

    QAbstractButton* buttonOf(int id) const {
        auto it = buttons_.find(id);
        return it == buttons_.end() ? nullptr : it->second.data();
    }

    void command(int id) {
        if (ended_) return;
        proc_(*this, Msg::Command, std::uintptr_t(id));
    }

    DialogProc proc_;
    std::map<int, QPointer<QAbstractButton>> buttons_;
    QWidget* first_ = nullptr;  // the first control Tab reaches, focused when drawn inside
    QEventLoop* loop_ = nullptr;
    bool centred_ = false;
    bool ended_ = false;
    std::intptr_t result_ = 0;
};

}  // namespace

std::intptr_t QtWindowSystem::dialogBox(std::string_view templateName, DialogProc proc) {
    const DialogTemplate* dialogTemplate = findDialogTemplate(templateName);
    if (!dialogTemplate || !proc) return -1;
    // On the heap and watched: drawn inside the main window, the dialog is that window's child and
    // goes with it if the viewer ends meanwhile (the viewer stays usable while it is open).
    QPointer<TemplateDialog> dialog = new TemplateDialog(std::move(proc));
    dialog->setObjectName(QString::fromUtf8(templateName.data(), qsizetype(templateName.size())));
    dialog->build(*dialogTemplate);
    const std::intptr_t result = dialog->run(widgetOf(mainHandle()));
    delete dialog.data();
    return result;
}

}  // namespace glimmora::qt
