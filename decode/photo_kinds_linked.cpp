// The decoders of a program that links them (its tests, benchmarks and fuzz targets, and the
// Windows program).
#include "decode/photo_decoder.h"

namespace glimmora {

std::span<const PhotoDecoder> photoDecoders() { return libraryDecoders(); }

}  // namespace glimmora
