#pragma once
// The shown photo's decode when it runs on a worker beside the window's thread, so that the
// window stays live through a long one. decode/shown_decode.cpp owns it. Its fields belong to the
// window's thread, except those marked as the job's, which the job writes between the post and
// the worker's wait (or the moment busy() answers false); the window's thread reads them only
// after that.
#include <atomic>
#include <cstdint>
#include <string>

#include "base/decoded_photo.h"
#include "base/page_buffer.h"
#include "base/worker.h"

namespace glimmora {

enum class LoadOutcome;  // decode/photo_decode.h (a scoped enum: complete as declared here)

struct ShownDecode {
    // --- The window's thread ---
    bool active = false;         // a decode of the current photo runs or awaits its taking
    bool awaitingAhead = false;  // the photo decoded ahead is the current one and still decoding
    std::string name;            // the list's name of the photo decoded
    int listGeneration = 0;      // the list it was named in

    // --- Read by the job ---
    std::atomic<bool> cancel{false};  // the window's thread gives the photo up: the job stops soon
    std::uint64_t budget = 0;         // the memory the decode may take
    // Written by the job as it goes, read by the window's thread for its progress bar: below 0
    // while the decoder has said nothing (some libraries decode in one call).
    std::atomic<float> progress{-1.0f};

    // --- The job's, until the worker has ended it ---
    DecodedPhoto photo;  // the bytes read by the load; the rows once decoded
    PageBuffer spare;    // the previous photo's rows, which may lend their pages
    LoadOutcome outcome{};  // with failure and partial, decodePhoto's result
    std::string failure;
    std::string partial;

    // Declared last: destroyed first, so that no job outlives the fields it writes.
    Worker worker;
};

}  // namespace glimmora
