#pragma once
// libjxl's thread pool behind a runner that gives up once a cancel flag is raised: a small file may
// hold a picture whose decode takes seconds inside one call to the library, and its tasks (a
// group of pixels each) are where a cancel can be seen that often.
#include <jxl/parallel_runner.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace glimmora {

struct CancellableRunner {
    void* threads = nullptr;                    // a JxlThreadParallelRunner
    const std::atomic<bool>* cancel = nullptr;  // none: never cancelled
};

// A JxlParallelRunner whose opaque pointer is a CancellableRunner. Once the flag is raised, tasks
// not yet started are skipped and the run reports a failure, which ends the decode with an error.
JxlParallelRetCode runUnlessCancelled(void* runnerOpaque, void* libraryOpaque, JxlParallelRunInit init,
                                      JxlParallelRunFunction task, std::uint32_t start, std::uint32_t end);

}  // namespace glimmora
