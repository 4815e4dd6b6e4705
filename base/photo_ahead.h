#pragma once
// The one photo decoded ahead of the user: the neighbour in the direction of the last step, or
// at start the photo named on the command line while the toolkit starts. Its fields belong to
// the window's thread, except those marked as the job's, which the job writes between the post
// and the worker's wait; the window's thread reads them only after that wait.
#include <atomic>
#include <cstdint>
#include <string>

#include "base/decoded_image.h"
#include "base/page_buffer.h"
#include "base/worker.h"

namespace glimmora {

struct PhotoAhead {
    // --- The window's thread ---
    bool active = false;       // a job was posted for this photo and its result is not yet taken
    std::string name;          // the list's name of the photo (a bare name)
    int listGeneration = 0;    // the list it was named in; a new list drops it
    bool startPhoto = false;   // the photo named on the command line, before the list exists

    // --- Read by the job ---
    std::string path;          // where the job reads it: an absolute path when one is known
    BitmapInfoHeader jpegInfoHeader{};
    std::atomic<bool> cancel{false};  // the window's thread gives the photo up: the job stops soon

    // --- The job's, until the worker's wait ---
    PageBuffer fileBytes;      // the bytes the pixels were decoded from
    std::uint32_t fileSize = 0;
    DecodedImage image;        // upright, as the loader shows a JPEG
    bool decoded = false;      // the whole picture is in image
    int decodes = 0;           // JPEG decodes the job has run, all told

    // Declared last: destroyed first, so that no job outlives the fields it writes.
    Worker worker;
};

}  // namespace glimmora
