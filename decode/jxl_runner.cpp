/*
 * Sets checks of the cancel flag around one run of libjxl's thread pool: before it starts, ahead
 * of each task and once it has returned. The library's own opaque pointer and callbacks travel in
 * a record that the pool hands to the two wrappers.
 */
#include "decode/jxl_runner.h"

#include <jxl/thread_parallel_runner.h>

#include "decode/photo_rows.h"

namespace glimmora {
namespace {

// One run of the library's: what its tasks are handed, behind the check of the flag.
struct CancellableRun {
    const CancellableRunner* runner;
    void* libraryOpaque;
    JxlParallelRunInit init;
    JxlParallelRunFunction task;
};

int initRun(void* opaque, std::size_t threads) {
    const auto* run = static_cast<const CancellableRun*>(opaque);
    return run->init(run->libraryOpaque, threads);
}

void runTask(void* opaque, std::uint32_t value, std::size_t thread) {
    const auto* run = static_cast<const CancellableRun*>(opaque);
    if (!isCancelled(run->runner->cancel)) run->task(run->libraryOpaque, value, thread);
}

}  // namespace

JxlParallelRetCode runUnlessCancelled(void* runnerOpaque, void* libraryOpaque, JxlParallelRunInit init,
                                      JxlParallelRunFunction task, std::uint32_t start, std::uint32_t end) {
    const auto* runner = static_cast<const CancellableRunner*>(runnerOpaque);
    if (isCancelled(runner->cancel)) return -1;
    // May live on the stack: JxlThreadParallelRunner returns after its tasks have finished, so no
    // worker still holds &run.
    CancellableRun run{runner, libraryOpaque, init, task};
    const JxlParallelRetCode code = JxlThreadParallelRunner(runner->threads, &run, initRun, runTask, start, end);
    // Skipped tasks look finished to the pool, which would then report 0 for a picture with groups
    // left out.
    return code == 0 && isCancelled(runner->cancel) ? -1 : code;
}

}  // namespace glimmora
