#include "platform/qt/x11_screen_profile.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "colour/jpeg_icc.h"

namespace glimmora {

std::vector<std::uint8_t> readRootWindowIccProfile(xcb_connection_t* connection, int screen) {
    if (!connection || screen < 0 || xcb_connection_has_error(connection)) return {};
    const std::string name = screen == 0 ? "_ICC_PROFILE" : "_ICC_PROFILE_" + std::to_string(screen);
    // Only an atom that exists: asking must not create it on the server.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.c_str()), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return {};
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!root) return {};
    // Asked for one 32-bit unit more than a profile may have, so that a longer one shows as such.
    const std::uint32_t units = std::uint32_t(kMaxIccProfileBytes / 4 + 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root->root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, units),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 8 || reply->bytes_after != 0) return {};
    const int length = xcb_get_property_value_length(reply.get());
    if (length <= 0 || std::size_t(length) > kMaxIccProfileBytes) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::vector<std::uint8_t> qtScreenIccProfile(int screen) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11) return {};
    return readRootWindowIccProfile(x11->connection(), screen);
}

bool isIccProfilePropertyName(const char* name, int length) {
    static constexpr std::string_view kName = "_ICC_PROFILE";
    const std::string_view text(name, std::size_t(std::max(length, 0)));
    if (text.substr(0, kName.size()) != kName) return false;
    if (text.size() == kName.size()) return true;
    const std::string_view number = text.substr(kName.size());
    return number.size() >= 2 && number[0] == '_' &&
           std::all_of(number.begin() + 1, number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

class RootProfileWatch final : public QAbstractNativeEventFilter {
public:
    RootProfileWatch(xcb_connection_t* connection, xcb_window_t root, std::function<void()> changed)
        : connection_(connection), root_(root), changed_(std::move(changed)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == root_ && isProfileAtom(notify->atom)) changed_();
        return false;  // Qt handles the event as ever
    }

private:
    // Each atom's name is asked once: the root window's other properties change often (the
    // active window, the desktop's work area).
    bool isProfileAtom(xcb_atom_t atom) {
        auto known = atoms_.find(atom);
        if (known != atoms_.end()) return known->second;
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr), &std::free);
        const bool profile =
            reply && isIccProfilePropertyName(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
        atoms_.emplace(atom, profile);
        return profile;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::function<void()> changed_;
    std::map<xcb_atom_t, bool> atoms_;
};

}  // namespace

std::unique_ptr<QAbstractNativeEventFilter> watchRootWindowIccProfiles(std::function<void()> changed) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection)) return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return nullptr;
    // Setting a window's event mask replaces this client's whole mask for it: Qt's own are kept.
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, screen->root), nullptr),
        &std::free);
    if (!attributes) return nullptr;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    auto watch = std::make_unique<RootProfileWatch>(connection, screen->root, std::move(changed));
    QCoreApplication::instance()->installNativeEventFilter(watch.get());
    return watch;
}

}  // namespace glimmora
