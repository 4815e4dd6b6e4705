// The screen's profile read from the root window's _ICC_PROFILE property, as colour daemons set
// it: set here on a private X server by the test itself (xvfb-run), read back through xcb and
// through Qt's own connection, and taken by the colour engine as the screen's.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "colour/colour_engine.h"
#include "colour/jpeg_icc.h"
#include "colour/signalled_profile.h"
#include "platform/qt/x11_screen_profile.h"

namespace glimmora {
namespace {

class RootWindowProfile : public ::testing::Test {
protected:
    void SetUp() override {
        connection_ = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection_), 0) << "an X display is needed (xvfb-run)";
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    void TearDown() override {
        for (const char* name : {"_ICC_PROFILE", "_ICC_PROFILE_1"}) xcb_delete_property(connection_, root_, atom(name));
        xcb_aux_sync();
        xcb_disconnect(connection_);
    }
    xcb_atom_t atom(const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    // As a colour daemon sets it: CARDINAL, 8-bit format.
    void set(const std::string& name, const std::vector<std::uint8_t>& bytes, std::uint8_t format = 8) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom(name), XCB_ATOM_CARDINAL, format,
                            std::uint32_t(bytes.size() / (format / 8)), bytes.data());
        xcb_aux_sync();
    }
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

TEST_F(RootWindowProfile, NoPropertyIsNoProfile) {
    EXPECT_TRUE(readRootWindowIccProfile(connection_).empty());
    EXPECT_TRUE(qtScreenIccProfile().empty());
}

TEST_F(RootWindowProfile, ThePublishedProfileIsReadAndUsed) {
    const std::vector<std::uint8_t> p3 = profileFromCicp(12, 13);
    set("_ICC_PROFILE", p3);
    EXPECT_EQ(readRootWindowIccProfile(connection_), p3);
    EXPECT_EQ(qtScreenIccProfile(), p3) << "through Qt's own connection";
    EXPECT_TRUE(readRootWindowIccProfile(connection_, 1).empty());

    // The engine takes it as the screen's: an sRGB photo is now converted, a P3 one is not.
    ColourEngineHandle engine = makeColourEngine();
    ASSERT_TRUE(setScreenProfile(*engine, qtScreenIccProfile()));
    EXPECT_NE(transformForPhoto(*engine, {}, PhotoChannels::Colour), nullptr);
    EXPECT_EQ(transformForPhoto(*engine, p3, PhotoChannels::Colour), nullptr);

    const std::vector<std::uint8_t> second = profileFromGamma(1 / 1.8, std::nullopt);
    set("_ICC_PROFILE_1", second);
    EXPECT_EQ(readRootWindowIccProfile(connection_, 1), second);
}

TEST_F(RootWindowProfile, PropertiesOfAnotherFormAreNoProfile) {
    set("_ICC_PROFILE", std::vector<std::uint8_t>(400, 7), 32);
    EXPECT_TRUE(readRootWindowIccProfile(connection_).empty()) << "32-bit format";
    set("_ICC_PROFILE", std::vector<std::uint8_t>(kMaxIccProfileBytes + 4, 7));
    EXPECT_TRUE(readRootWindowIccProfile(connection_).empty()) << "longer than a profile is taken";
    set("_ICC_PROFILE", std::vector<std::uint8_t>(kMaxIccProfileBytes, 7));
    EXPECT_EQ(readRootWindowIccProfile(connection_).size(), kMaxIccProfileBytes) << "the longest taken";
}

// The watch of the root window's profiles: each change is told, and what the program then reads
// is the new profile, or none once it is removed. (Events of the earlier tests' changes may still
// be queued on Qt's connection: each is told too, and reads the profile as it is by then.)
TEST_F(RootWindowProfile, TheWatchTellsOfEachChange) {
    std::vector<std::vector<std::uint8_t>> read;
    auto watch = watchRootWindowIccProfiles([&] { read.push_back(qtScreenIccProfile()); });
    ASSERT_NE(watch, nullptr) << "Qt runs on xcb here";
    const std::vector<std::uint8_t> p3 = profileFromCicp(12, 13);
    set("_ICC_PROFILE", p3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !read.empty() && read.back() == p3; }, 10000)) << "set";
    xcb_delete_property(connection_, root_, atom("_ICC_PROFILE"));
    xcb_aux_sync();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !read.empty() && read.back().empty(); }, 10000)) << "removed";
}

TEST(IccProfilePropertyName, OnlyTheProfilesNamesMatch) {
    struct Case {
        const char* name;
        bool profile;
    } cases[] = {
        {"_ICC_PROFILE", true},
        {"_ICC_PROFILE_1", true},
        {"_ICC_PROFILE_12", true},
        {"_ICC_PROFILE_", false},
        {"_ICC_PROFILE_IN_X_VERSION", false},
        {"_ICC_PROFILE_1a", false},
        {"_ICC_PROFIL", false},
        {"_NET_ACTIVE_WINDOW", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isIccProfilePropertyName(c.name, int(std::strlen(c.name))), c.profile) << c.name;
    EXPECT_FALSE(isIccProfilePropertyName("_ICC_PROFILE", -1)) << "a negative length is empty";
    EXPECT_TRUE(isIccProfilePropertyName("_ICC_PROFILE_2 and more", 14)) << "the length given, not the text's";
}

}  // namespace
}  // namespace glimmora
