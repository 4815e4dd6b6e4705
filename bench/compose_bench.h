#pragma once
// The display's figures: a 6000 x 4000 JPEG on a 1920 x 1080 screen.

namespace glimmora::bench {

// Prints bare decode, loadCurrentPhoto, the stretch, whole recomposing and copying repaints and the
// process's peak memory, each against its goal.
void runComposeBench();

}  // namespace glimmora::bench
