#pragma once
// The one photo decoded ahead of the user: the neighbour in the direction of the last step, or
// at start the photo named on the command line while the toolkit starts. decode/decode_ahead.cpp
// owns it. Its fields belong to the window's thread, except those marked as the job's, which the
// job writes between the post and the worker's wait; the window's thread reads them only after
// that wait.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/decoded_photo.h"
#include "base/rows_stream.h"
#include "base/surface.h"
#include "base/worker.h"

namespace glimmora {

struct ColourEngine;  // colour/colour_engine.h

struct PhotoAhead {
    // --- The window's thread ---
    bool active = false;       // a job was posted for this photo and its result is not yet taken
    std::string name;          // the list's name of the photo (a bare name)
    int listGeneration = 0;    // the list it was named in; a new list drops it
    bool startPhoto = false;   // the photo named on the command line, before the list exists
    // The photo shown before the current one, kept whole (with the frame it had) so that a step
    // back to it is as quick as a step to the photo ahead: named like the photo ahead; empty when
    // there is none. A new list, a decode of another photo and a photo left after it drop it.
    DecodedPhoto behind;
    std::string behindName;
    int behindGeneration = 0;
    // A photo behind given up during a load: its pages are returned once the frame is on screen,
    // which spares the step the time the system takes to take back some 100 MB.
    DecodedPhoto leaving;
    // What names the photo the last load showed: the one that becomes the photo behind.
    std::string shownName;
    int shownGeneration = -1;

    // --- Read by the job ---
    std::string path;          // where the job reads it: always an absolute path
    std::atomic<bool> cancel{false};  // the window's thread gives the photo up: the job stops soon
    std::atomic<float> progress{-1.0f};  // as ShownDecode's: the bar while the window waits for it
    std::shared_ptr<ColourEngine> colourEngine;  // resolves the photo's transform (thread-safe)
    // Rows given up (the photo that left the one behind): the decode takes their pages when it
    // has their size, since fresh pages cost the system about as much time to clear as the
    // decode takes to fill them.
    PageBuffer spareRows;
    // The rows as the decode writes them, for the window's thread when it waits for this photo.
    RowsStream stream;
    // Composes the photo's frame, from a copy of the view it is for: the view a step will lead to,
    // given with the job, or the first frame's, offered to the start photo's job once the window's
    // size is known. The job takes it after the decode; the window withdraws it when it waits for
    // the photo first (it then stretches the frame itself as the rows come). `frameOfferClosed`
    // once either has happened, `frameTaken` when the job took one. All under `offerLock`.
    std::mutex offerLock;
    std::function<void(DecodedPhoto&)> prepareFrame;
    bool frameOfferClosed = false;
    bool frameTaken = false;
    // When not zero, the job also makes a spare frame of this size once the photo is done.
    int spareWidth = 0;
    int spareHeight = 0;

    // --- The job's, until the worker's wait ---
    DecodedPhoto photo;        // upright, as the loader shows it; wholeDecode once it is done,
                               // with its colour transform resolved for the screen of that time
                               // and its frame, when prepareFrame made one
    Surface madeSpare;         // the spare frame asked for, its pages touched

    // Declared last: destroyed first, so that no job outlives the fields it writes.
    Worker worker;
};

}  // namespace glimmora
