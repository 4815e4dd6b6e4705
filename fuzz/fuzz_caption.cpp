// libFuzzer target for the EXIF caption: any bytes as a loaded JPEG, every field on. The bytes
// past the file in its last page are poisoned, so that a read beyond fileSize is reported even
// though the page is mapped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sanitizer/asan_interface.h>

#include "exif/caption.h"
#include "shell/viewer_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto state = std::make_unique<glimmora::ViewerState>();
    glimmora::ViewerState& s = *state;
    s.fileBytes = glimmora::PageBuffer::allocate(size + 1);
    if (!s.fileBytes) return 0;
    if (size) std::memcpy(s.fileBytes.data(), data, size);
    s.fileSize = std::uint32_t(size);
    for (int i = 0; i < glimmora::kCaptionFieldCount; ++i) s.captionFields.flag(i) = 1;
    s.captionText.fill('?');
    std::memset(s.captionText.data(), ' ', glimmora::kCaptionLength);

    ASAN_POISON_MEMORY_REGION(s.fileBytes.data() + size, s.fileBytes.size() - size);
    glimmora::buildCaption(s);
    ASAN_UNPOISON_MEMORY_REGION(s.fileBytes.data() + size, s.fileBytes.size() - size);

    if (::strnlen(s.captionText.data(), s.captionText.size()) > std::size_t(glimmora::kCaptionLength)) std::abort();
    s.fileBytes.release();
    return 0;
}
