#pragma once
// Reading a photo file whole, as every load does.
#include <cstdint>

#include "base/page_buffer.h"

namespace glimmora {

// Why a file gave no bytes.
enum class FileProblem { None, CannotOpen, Empty, TooLarge, NoMemory };

// Reads the whole file at `path` into `bytes` and its length into `size`; false when there is
// nothing to show: no such file (or not a regular file), an empty one, one too large for the
// 32-bit size, or no buffer for it; `problem`, when given, says which. A file that shrank
// meanwhile is taken as what could be read.
//
// `known`, when given, holds `knownSize` bytes read from a file before (the photo shown, or the
// one decoded ahead). The file is then compared with them as it is read, through a small buffer
// that stays in the cache; when every byte is the same, `bytes` takes over `known`'s pages and
// `sameAsKnown` is set. That spares the first write to fresh pages, which here costs about three
// times as much as reading the file. At the first difference the read goes on into fresh pages
// as without it.
bool readWholeFile(const char* path, PageBuffer& bytes, std::uint32_t& size, PageBuffer* known = nullptr,
                   std::uint32_t knownSize = 0, bool* sameAsKnown = nullptr, FileProblem* problem = nullptr);

}  // namespace glimmora
