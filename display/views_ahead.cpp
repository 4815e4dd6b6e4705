#include "display/views_ahead.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "display/frame_ahead.h"

namespace glimmora {
namespace {

// Rotate's view and Fill Screen's, from the view now: each toggles its mode and keeps the pan.
std::array<FrameKey, 2> viewsOneCommandAway(const ViewerState& s) {
    FrameKey rotated = currentFrameKey(s), filled = currentFrameKey(s);
    rotated.rotated = !rotated.rotated;
    filled.fillScreen = !filled.fillScreen;
    return {std::move(rotated), std::move(filled)};
}

// The frames collected for rows that are no longer shown or views no longer one command away
// give their surfaces to the next job.
void recycleUnwanted(ViewsAhead& v, std::uint64_t rowsNumber, const std::array<FrameKey, 2>& views) {
    std::vector<PreparedFrame> kept;
    for (PreparedFrame& f : v.frames) {
        if (v.rowsNumber == rowsNumber && (f.key == views[0] || f.key == views[1])) kept.push_back(std::move(f));
        else if (f.frame) v.spares.push_back(std::move(f.frame));
    }
    v.frames = std::move(kept);
}

Surface spareOfSize(ViewsAhead& v, int width, int height) {
    Surface found;
    for (Surface& spare : v.spares) {
        if (spare.width == width && spare.height == height) {
            found = std::move(spare);
            break;
        }
    }
    std::erase_if(v.spares, [](const Surface& spare) { return !spare; });
    return found;
}

struct Order {
    StretchSource source;
    FrameKey key;
    Surface into;
};

}  // namespace

void settleViewsAhead(ViewerState& s) {
    ViewsAhead& v = s.views;
    if (!v.posted) return;
    v.cancel.store(true);
    v.worker.wait();
    v.cancel.store(false);
    v.posted = false;
    // Given up before the end (the rows or the view are about to change): made again if still wanted.
    if (v.composed.size() != v.ordered) v.made = false;
    for (PreparedFrame& f : v.composed) v.frames.push_back(std::move(f));
    v.composed.clear();
}

void startViewsAhead(ViewerState& s, WindowSystem& ws) {
    ViewsAhead& v = s.views;
    // A repaint is on its way, for a view that may differ: it calls again.
    if (s.reloadPending) return;
    const bool composable = !s.view.zoom.active() && !s.view.fullSizeView && s.view.quarterTurns == 0 &&
                            s.shown.hasWholeDecode() && s.shown.notShown.empty() && s.window.frameKeyed;
    const std::array<FrameKey, 2> views = composable ? viewsOneCommandAway(s) : std::array<FrameKey, 2>{};
    if (composable && v.made && v.rowsNumber == s.shownRowsNumber && v.views == views) return;
    settleViewsAhead(s);
    // Not composable, no frame is for these views: every surface becomes a spare.
    recycleUnwanted(v, composable ? s.shownRowsNumber : 0, views);
    // One surface is kept for each view at most.
    while (v.spares.size() + v.frames.size() > views.size()) v.spares.pop_back();
    v.made = composable;
    v.rowsNumber = s.shownRowsNumber;
    v.views = views;
    if (!composable) return;

    std::vector<std::pair<FrameKey, StretchSource>> wanted;
    for (const FrameKey& key : views) {
        const bool kept = (s.shown.frame && s.shown.frame.key == key) ||
                          std::any_of(v.frames.begin(), v.frames.end(), [&](const PreparedFrame& f) { return f.key == key; });
        StretchSource source;
        if (!kept && rowsAsStretchSource(s.shown, key.rotated, source)) wanted.emplace_back(key, source);
    }
    if (wanted.empty()) return;
    // Asked under the worker's own lock: either the job ahead ends after this and wakes the window,
    // or it has ended and the frames are started now.
    const WindowHandle window = s.window.handle;
    v.wakeAsked = s.ahead.worker.callWhenIdle([&ws, window] { ws.postWake(window); });
    if (v.wakeAsked) {
        v.made = false;
        return;
    }

    auto orders = std::make_shared<std::vector<Order>>();
    for (auto& [key, source] : wanted)
        orders->push_back(Order{source, key, spareOfSize(v, key.clientWidth, key.clientHeight)});
    const int width = s.shown.width, height = s.shown.height;
    v.posted = true;
    v.ordered = orders->size();
    v.composed.clear();
    v.worker.post([&v, orders, width, height] {
        for (Order& o : *orders) {
            PreparedFrame made = composeFrameAhead(o.source, width, height, o.key, std::move(o.into), &v.cancel);
            if (!made) return;
            v.composed.push_back(std::move(made));
        }
    });
}

void dropViewsAhead(ViewerState& s) {
    settleViewsAhead(s);
    if (s.views.wakeAsked && !s.decoding.awaitingAhead) s.ahead.worker.callWhenIdle({});
    s.views.wakeAsked = false;
}

bool takeViewAhead(ViewerState& s) {
    ViewsAhead& v = s.views;
    if (v.posted || v.rowsNumber != s.shownRowsNumber) return false;
    for (PreparedFrame& f : v.frames) {
        if (!takeFrameMadeAhead(s, f)) continue;
        std::erase_if(v.frames, [](const PreparedFrame& kept) { return !kept; });
        return true;
    }
    return false;
}

}  // namespace glimmora
