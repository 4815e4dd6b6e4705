#pragma once
// The shown photo's frames for the views one command away (Rotate and Fill Screen from the view
// now), composed on a worker of their own while the user looks at the photo, so that either
// command is a present. display/views_ahead.cpp owns it. The job reads the shown photo's rows in
// place: nothing changes or frees them before settleViewsAhead has stopped it. Its fields belong
// to the window's thread, except those marked as the job's, which the job writes between the post
// and the worker's wait.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/prepared_frame.h"
#include "base/surface.h"
#include "base/worker.h"

namespace glimmora {

struct ViewsAhead {
    // --- The window's thread ---
    bool posted = false;          // a job was posted and what it made is not yet collected
    bool made = false;            // frames are made or being made for these rows and views
    std::uint64_t rowsNumber = 0;  // the rows they are of (ViewerState::shownRowsNumber)
    std::array<FrameKey, 2> views{};  // the views they are for
    std::vector<PreparedFrame> frames;  // collected: each for one of those views
    std::vector<Surface> spares;        // surfaces of frames no longer wanted, for the next job
    std::size_t ordered = 0;            // frames the last job was asked for
    bool wakeAsked = false;             // the end of the photo ahead's job is to wake the window

    // --- Read by the job ---
    std::atomic<bool> cancel{false};  // the rows are about to change: the job stops at its next band

    // --- The job's, until the worker's wait ---
    std::vector<PreparedFrame> composed;  // the frames the job finished

    // Declared last: destroyed first, so that no job outlives the fields it writes.
    Worker worker;
};

}  // namespace glimmora
