#pragma once
// The one record that holds the viewer's state, part by part; each part's header names the folder
// that owns it. The entry makes one and hands it by reference to the operations that need more
// than one part; tests make fresh ones.
#include <array>
#include <cstdint>

#include "base/os.h"
#include "base/decoded_photo.h"
#include "base/photo_ahead.h"
#include "base/photo_list.h"
#include "base/screen_colour.h"
#include "base/settings_state.h"
#include "base/shown_decode.h"
#include "base/start_up.h"
#include "base/views_ahead.h"
#include "base/view.h"
#include "base/window_parts.h"

namespace glimmora {

using os::kNameSize;
using os::kPathSize;

// The strip's text holds the longest name, kStripGap spaces and the caption with a terminator in
// kTitleSize bytes; the caption has the rest.
inline constexpr int kTitleSize = 512;
inline constexpr int kStripGap = 5;
inline constexpr int kCaptionLength = kTitleSize - (kNameSize - 1) - kStripGap - 1;
static_assert(kCaptionLength == 247);
using CaptionText = std::array<char, kCaptionLength + 1>;

struct ViewerState {
    // One record for the whole run, never copied or moved: the window procedures hold its address.
    ViewerState() = default;
    ViewerState(const ViewerState&) = delete;
    ViewerState& operator=(const ViewerState&) = delete;
    ViewerState(ViewerState&&) = delete;
    ViewerState& operator=(ViewerState&&) = delete;

    PhotoList list;
    DecodedPhoto shown;  // the photo on the screen
    // Changes with every load but one that keeps the shown rows (the same bytes read again): equal
    // numbers mean the very same pixels.
    std::uint64_t shownRowsNumber = 0;
    PhotoAhead ahead;
    ViewsAhead views;  // after `shown`: its job reads the shown rows and is stopped first
    ShownDecode decoding;  // the shown photo's decode while it runs on its worker
    CaptionText captionText{};  // the shown photo's caption (a JPEG's; empty otherwise)
    View view;
    Window window;
    ScreenColour colour;
    Settings settings;
    StartUp startUp;

    // The next repaint reloads the photo and composes a new frame.
    bool reloadPending = true;
    // The one-time hint about the strip follows the first repaint that runs to its end.
    bool showMenuHint = true;
    int exitCode = 0;  // the process's, handed to the quit message at shutdown
};

}  // namespace glimmora
