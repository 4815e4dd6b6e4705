#include "photolist/photo_extensions.h"

#include "base/name_order.h"

namespace glimmora {
namespace {

constexpr PhotoExtension kExtensions[] = {
    {".jpg", PhotoGroup::Jpeg},    {".jpeg", PhotoGroup::Jpeg},  {".jpe", PhotoGroup::Jpeg},
    {".jfif", PhotoGroup::Jpeg},   {".bmp", PhotoGroup::Bitmap}, {".dib", PhotoGroup::Bitmap},
    {".png", PhotoGroup::Other},   {".webp", PhotoGroup::Other}, {".gif", PhotoGroup::Other},
    {".tif", PhotoGroup::Other},   {".tiff", PhotoGroup::Other}, {".heic", PhotoGroup::Other},
    {".heif", PhotoGroup::Other},  {".avif", PhotoGroup::Other}, {".jxl", PhotoGroup::Other},
};

}  // namespace

std::span<const PhotoExtension> photoExtensions() { return kExtensions; }

PhotoGroup photoGroupOf(std::string_view name) {
    // Only the part after the last dot can be an extension; a name that is only the extension
    // (".jpg") is listed, as the directory search of the platforms lists it.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return PhotoGroup::None;
    const std::string_view tail = name.substr(dot);
    for (const PhotoExtension& e : kExtensions)
        if (os::hasExtension(tail, e.extension) && tail.size() == e.extension.size()) return e.group;
    return PhotoGroup::None;
}

std::string photoPatterns(char separator) {
    std::string patterns;
    for (const PhotoExtension& e : kExtensions) {
        if (!patterns.empty()) patterns += separator;
        patterns += '*';
        patterns += e.extension;
    }
    return patterns;
}

}  // namespace glimmora
