// The hover strip as the viewer makes it on a scaled desktop (QT_SCALE_FACTOR 1, 1.5 and 2 on the
// offscreen platform): every button's label fits inside its button and the strip is tall enough
// for its text, as at a scale of 1.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include <cmath>

#include "controls/menu_bar.h"
#include "platform/qt/qt_window_system.h"
#include "tests/support/test_support.h"

namespace glimmora::qt {
namespace {

TEST(QtStripScale, EveryLabelFitsItsButtonAndTheStripItsText) {
    QtWindowSystem ws;
    auto s = testing::freshState();
    s->mainWindow = ws.createMainWindow([](WindowHandle, Msg, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
    ASSERT_NE(s->mainWindow, 0u);
    ws.showMainWindow(s->mainWindow);
    QWidget* main = ws.widgetOf(s->mainWindow);
    const double ratio = ws.scaleFactor(s->mainWindow);
    bool ok = false;
    const double expected = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    ASSERT_DOUBLE_EQ(ratio, ok ? expected : 1.0);
    s->clientRect = Rect{0, 0, int(std::lround(main->width() * ratio)), int(std::lround(main->height() * ratio))};
    ASSERT_GE(s->clientWidth(), 390 * ratio) << "the screen is too narrow for the strip";

    s->fillScreen = 0;
    createMenuBar(*s, ws);
    auto* strip = qobject_cast<QLabel*>(ws.widgetOf(s->menuBarWindow));
    ASSERT_NE(strip, nullptr);
    ws.setWindowText(s->menuBarWindow, "IMG_0042.JPG     PX-45 Zoom  03/15/2004 14:22:07  1/60  f2.8  ISO100");
    EXPECT_GE(strip->contentsRect().height(), strip->fontMetrics().height()) << "strip at scale " << ratio;

    const WindowHandle buttons[] = {s->fillButton,   s->optionsButton, s->tintorButton,
                                    s->rotateButton, s->helpButton,    s->exitButton};
    int previousRight = -1;
    for (WindowHandle handle : buttons) {
        auto* button = qobject_cast<QPushButton*>(ws.widgetOf(handle));
        ASSERT_NE(button, nullptr);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics = button->fontMetrics();
        EXPECT_LE(metrics.horizontalAdvance(button->text()), contents.width())
            << button->text().toStdString() << " at scale " << ratio << ": contents " << contents.width();
        EXPECT_LE(metrics.height(), contents.height())
            << button->text().toStdString() << " at scale " << ratio << ": contents " << contents.height();
        // Inside the strip, next to its neighbour.
        const QRect onStrip = button->geometry();
        EXPECT_TRUE(strip->rect().contains(onStrip)) << button->text().toStdString();
        if (previousRight >= 0) {
            EXPECT_EQ(onStrip.left(), previousRight + 1) << button->text().toStdString();
        }
        previousRight = onStrip.right();
    }
    ws.destroyWindow(s->mainWindow);
}

}  // namespace
}  // namespace glimmora::qt
