#include "decode/pages_ahead.h"

#include <algorithm>

#include "base/os.h"

namespace glimmora {
namespace {

// A huge page: the system hands out a photo's buffer in these.
constexpr std::size_t kStretch = std::size_t(2) << 20;
// Past this (a photo of some 45 megapixels) the decode takes long enough to go on beside the
// window, which must stay live meanwhile: a thread clearing pages at full speed would take the
// core the window and the display server need, and commit the whole buffer at once.
constexpr std::size_t kMostBytes = std::size_t(128) << 20;

}  // namespace

PagesAhead::PagesAhead(std::uint8_t* data, std::size_t size) {
    if (!data || size < 4 * kStretch || size > kMostBytes) return;
    thread_ = std::jthread([data, size](std::stop_token stop) {
        // Stretches aligned on their size from the buffer's start, the last one cut at its end.
        for (std::size_t begin = (size - 1) / kStretch * kStretch;; begin -= kStretch) {
            if (stop.stop_requested() || !os::populatePages(data + begin, std::min(kStretch, size - begin))) return;
            if (begin == 0) return;
        }
    });
}

}  // namespace glimmora
