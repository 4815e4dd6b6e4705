#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "exif/caption_dialog.h"
#include "resources/exif_dialog.h"
#include "tests/exif/exif_builder.h"
#include "tests/support/fake_window_system.h"
#include "tests/support/test_support.h"

namespace glimmora {
namespace {

using namespace glimmora::testing;

using Flags = std::array<int, kCaptionFieldCount>;

Flags flagsOf(const ViewerState& s) {
    Flags f{};
    for (int i = 0; i < kCaptionFieldCount; ++i) f[std::size_t(i)] = s.captionFields.flag(i);
    return f;
}
void setFlags(ViewerState& s, const Flags& f) {
    for (int i = 0; i < kCaptionFieldCount; ++i) s.captionFields.flag(i) = f[std::size_t(i)];
}

// Runs the dialog as the Options button does, with `script` as the user.
std::intptr_t runDialog(ViewerState& s, FakeWindowSystem& ws, std::function<void(FakeDialog&)> script) {
    ws.dialogScripts.push_back(std::move(script));
    return ws.dialogBox("EXIF", [&s](DialogControls& d, Msg m, std::uintptr_t w) {
        return captionFieldDialogProc(s, d, m, w);
    });
}

// Runs of the dialog as a user makes them: the boxes mirror the flags when it opens, nothing
// changes while it is open, OK stores every box as 0 or 1 and returns 1, and Cancel (also Esc and
// the close box, which reach the procedure as identifier 2) changes nothing and returns 0.
TEST(CaptionDialog, TheBoxesMirrorTheFlagsAndOnlyOkStoresThem) {
    struct Case {
        const char* what;
        Flags before;
        std::vector<int> clicks;  // boxes, then the button that ends the dialog
        std::intptr_t result;
        Flags after;
    } cases[] = {
        {"OK stores zero or one", {1, 0, 2, 0, -1, 0, 7, 0, 0, 1, 0, 255}, {kOkButton}, 1,
         {1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1}},
        {"OK without changes", {}, {kOkButton}, 1, {}},
        // Untick Camera, tick Size of Photo, White Balance on and back off.
        {"ticking and unticking", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1000, 1008, 1011, 1011, kOkButton}, 1,
         {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        // Even the 2 stays 2.
        {"Cancel", {2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {1000, 1005, kCancelButton}, 0,
         {2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = freshState();
        FakeWindowSystem ws;
        setFlags(*s, c.before);
        std::intptr_t result = runDialog(*s, ws, [&](FakeDialog& d) {
            for (int i = 0; i < kCaptionFieldCount; ++i)
                EXPECT_EQ(d.checked(kFirstCaptionFieldBox + i), c.before[std::size_t(i)] != 0) << i;
            for (std::size_t i = 0; i < c.clicks.size(); ++i) {
                if (i + 1 == c.clicks.size()) {
                    EXPECT_EQ(flagsOf(*s), c.before) << "changed while the dialog is open";
                }
                d.click(c.clicks[i]);
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(flagsOf(*s), c.after);
    }
}

TEST(CaptionDialog, ProcedureResults) {
    auto s = freshState();
    FakeDialog d([&s](DialogControls& c, Msg m, std::uintptr_t w) { return captionFieldDialogProc(*s, c, m, w); });
    EXPECT_EQ(d.init(), 0);
    EXPECT_EQ(d.command(1003), 0);
    EXPECT_FALSE(d.ended);
    EXPECT_EQ(d.command(0x00010000 | kOkButton), 1);  // only the identifier half counts
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(d.result, 1);

    FakeDialog cancel([&s](DialogControls& c, Msg m, std::uintptr_t w) { return captionFieldDialogProc(*s, c, m, w); });
    EXPECT_EQ(cancel.command(kCancelButton), 0);
    EXPECT_TRUE(cancel.ended);
    EXPECT_EQ(cancel.result, 0);
}

TEST(CaptionDialog, SizeOfPhotoTickedShowsWidthAndHeightAtTheNextLoad) {
    auto s = freshState();
    FakeWindowSystem ws;
    runDialog(*s, ws, [](FakeDialog& d) {
        d.click(1008);
        d.click(kOkButton);
    });
    TiffLayout t;
    t.ifd0 = {exifPointer()};
    t.subIfd = {shortEntry(0x8827, 100), shortEntry(0xA002, 2272), shortEntry(0xA003, 1704)};
    loadForCaption(*s, jpegWithExif(tiffBlock(t)), s->captionFields);
    EXPECT_STREQ(s->captionText.data(), "  2272x1704");
}

// The template as the layer receives it.
TEST(ExifDialogTemplate, ControlsTextsPositionsAndTabOrder) {
    const DialogTemplate* t = findDialogTemplate("EXIF");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(findDialogTemplate("NOPE"), nullptr);
    EXPECT_EQ(t->caption, "Show Exif Info");
    EXPECT_EQ(t->style, 0x80C808C0u);
    EXPECT_EQ(t->extendedStyle, 0u);
    EXPECT_EQ((std::array{t->x, t->y, t->width, t->height}), (std::array{0, 0, 107, 211}));
    EXPECT_EQ(t->fontPoints, 8);
    EXPECT_EQ(t->fontFace, "MS Sans Serif");

    struct Expected {
        int id;
        std::uint32_t kind;
        const char* text;
        int x, y, width, height;
    } expected[] = {
        {1, kBsDefPushButton, "OK", 5, 190, 40, 14},
        {2, kBsPushButton, "Cancel", 60, 190, 40, 14},
        {1000, kBsAutoCheckBox, "Camera", 5, 10, 40, 10},
        {1001, kBsAutoCheckBox, "Date/Time", 5, 25, 50, 10},
        {1002, kBsAutoCheckBox, "f-stop", 5, 41, 33, 10},
        {1003, kBsAutoCheckBox, "Speed", 5, 55, 37, 10},
        {1004, kBsAutoCheckBox, "ISO", 5, 70, 28, 10},
        {1005, kBsAutoCheckBox, "Focal Length", 5, 85, 57, 10},
        {1006, kBsAutoCheckBox, "Flash", 5, 100, 33, 10},
        {1007, kBsAutoCheckBox, "Exposure Program", 5, 115, 73, 10},
        {1008, kBsAutoCheckBox, "Size of Photo", 5, 130, 58, 10},
        {1009, kBsAutoCheckBox, "Metering Mode", 5, 145, 63, 10},
        {1010, kBsAutoCheckBox, "Exposure Mode", 5, 161, 65, 10},
        {1011, kBsAutoCheckBox, "White Balance", 5, 175, 63, 10},
    };
    ASSERT_EQ(t->items.size(), std::size(expected));
    for (std::size_t i = 0; i < t->items.size(); ++i) {
        const DialogItemTemplate& item = t->items[i];
        const Expected& e = expected[i];
        EXPECT_EQ(item.id, e.id) << i;
        EXPECT_EQ(item.className, "BUTTON") << i;
        EXPECT_EQ(item.style, kWsChild | kWsVisible | kWsTabStop | e.kind) << i;
        EXPECT_EQ(item.text, e.text) << i;
        EXPECT_EQ((std::array{item.x, item.y, item.width, item.height}), (std::array{e.x, e.y, e.width, e.height}))
            << i;
    }
}

}  // namespace
}  // namespace glimmora
