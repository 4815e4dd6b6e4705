#include "decode/file_bytes.h"

#include <climits>

#include "base/os.h"

namespace glimmora {

bool readWholeFile(const char* path, PageBuffer& bytes, std::uint32_t& size) {
    bytes.release();
    size = 0;
    os::File file = os::openForReading(path);
    if (!file) return false;
    const std::int64_t length = os::fileSize(file);
    if (length <= 0 || length > std::int64_t(UINT32_MAX)) return false;
    bytes = PageBuffer::allocate(std::size_t(length));
    if (!bytes) return false;
    size = std::uint32_t(os::readBytes(file, bytes.data(), std::size_t(length)));
    return size != 0;
}

}  // namespace glimmora
