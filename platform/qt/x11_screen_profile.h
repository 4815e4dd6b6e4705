#pragma once
// The screen's ICC profile as X11 colour daemons publish it (colord, and calibration tools
// following the X Color Management convention): the bytes of the root window's _ICC_PROFILE
// property for the first screen, _ICC_PROFILE_1, _ICC_PROFILE_2... for the others.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

typedef struct xcb_connection_t xcb_connection_t;
class QAbstractNativeEventFilter;

namespace glimmora {

// The profile of Xinerama screen `screen` (0 for the first) on the connection's default root
// window: the property's bytes when it is there, of 8-bit format and at most the colour engine's
// largest profile; empty otherwise (no daemon, a property of another form, one too long).
std::vector<std::uint8_t> readRootWindowIccProfile(xcb_connection_t* connection, int screen = 0);

// The same for the X display Qt runs on, when it runs on xcb; empty on any other platform
// (Wayland, offscreen), where the desktop publishes no profile this way. Needs the
// QGuiApplication.
std::vector<std::uint8_t> qtScreenIccProfile(int screen = 0);

// True for the names of those properties: _ICC_PROFILE and _ICC_PROFILE_ and a number.
bool isIccProfilePropertyName(const char* name, int length);

// Calls `changed` whenever an _ICC_PROFILE property of the root window is set, replaced or
// removed on the X display Qt runs on, from Qt's event handling, for as long as the result lives;
// null on other platforms. The root window's property changes are asked for (the other events
// Qt asked for on it are kept).
std::unique_ptr<QAbstractNativeEventFilter> watchRootWindowIccProfiles(std::function<void()> changed);

}  // namespace glimmora
