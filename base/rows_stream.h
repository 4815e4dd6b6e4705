#pragma once
// A decode's rows shown to the window's thread as they are written, so that it can stretch the
// photo's frame while the decoder is still at work on the rows below (display/frame_stream.cpp).
// The decoding job publishes its rows and how many are done; the window's thread reads only rows
// already done, and only while it holds `lock`, which the job takes before the rows may go.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "base/prepared_frame.h"
#include "base/surface.h"
#include "base/view.h"

namespace glimmora {

struct RowsStream {
    // --- Shared: written by the job under `lock`, read by the window's thread under it ---
    std::mutex lock;
    const std::uint8_t* rows = nullptr;  // the rows being written (B, G, R, top row first); null when none
    std::size_t rowLength = 0;
    int width = 0;
    int height = 0;
    std::uint64_t number = 0;  // counts the publications: a photo's rows carry the one they had
    std::atomic<int> rowsDone{0};  // rows of `rows` written for good, from the top

    // --- The window's thread: the frame it is stretching from the publication numbered so ---
    std::uint64_t streamedNumber = 0;
    const std::uint8_t* streamedRows = nullptr;
    FrameKey key;  // the view it is for; no transform yet (the job resolves it after the decode)
    Rect dest;     // where the photo goes
    int madeTo = 0;  // screen rows above this are stretched
    Surface frame;
};

}  // namespace glimmora
