// The entry of the module that holds the library decoders and brings their libraries
// (photo_kinds_loaded.cpp loads it).
#include <cstddef>

#include "decode/photo_decoder.h"

extern "C" __attribute__((visibility("default"))) const glimmora::PhotoDecoder* glimmora_library_decoders(
    std::size_t* count) {
    const std::span<const glimmora::PhotoDecoder> decoders = glimmora::libraryDecoders();
    *count = decoders.size();
    return decoders.data();
}
