#pragma once
// Reading a photo file whole, as every load does.
#include <cstdint>

#include "base/page_buffer.h"

namespace glimmora {

// Reads the whole file at `path` into `bytes` (fresh pages) and its length into `size`; false when
// there is nothing to show: no such file, an empty one, one too large for the 32-bit size, or no
// buffer for it. A file that shrank meanwhile is taken as what could be read.
bool readWholeFile(const char* path, PageBuffer& bytes, std::uint32_t& size);

}  // namespace glimmora
