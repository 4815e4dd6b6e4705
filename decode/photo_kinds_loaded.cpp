// The decoders of the viewer program: in their module, loaded at the first photo of a kind that
// needs them (a JPEG never does), so that their libraries are not read at every start.
#include <cstddef>
#include <string>

#include "base/os.h"
#include "base/program_modules.h"
#include "decode/photo_decoder.h"

namespace glimmora {

std::span<const PhotoDecoder> photoDecoders() {
    // The system keeps one copy of a module: after the first photo this finds it loaded.
    std::string error;
    void* module = loadProgramModule("glimmora-kinds.so", error);
    using Entry = const PhotoDecoder* (*)(std::size_t*);
    const auto entry = reinterpret_cast<Entry>(programModuleSymbol(module, "glimmora_library_decoders"));
    if (!entry) {
        os::printErrorLine("glimmora: the decoders of PNG, WebP, GIF, TIFF, HEIF, AVIF and JPEG XL cannot be loaded: " +
                           (module ? std::string("glimmora-kinds.so has no decoders") : error));
        return {};
    }
    std::size_t count = 0;
    const PhotoDecoder* first = entry(&count);
    return {first, count};
}

}  // namespace glimmora
