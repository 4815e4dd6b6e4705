#pragma once
// Which file names the viewer lists, by extension in any letter case, and in which group of the
// list each stands: the JPEG kinds first, then bitmaps, then every other kind. The open-file
// dialogs of both platform layers offer the same extensions.
#include <span>
#include <string>
#include <string_view>

namespace glimmora {

enum class PhotoGroup { Jpeg, Bitmap, Other, None };

struct PhotoExtension {
    std::string_view extension;  // with its dot, in lower case
    PhotoGroup group;
};

// Every extension the viewer lists, in the order the dialogs name them.
std::span<const PhotoExtension> photoExtensions();

// The group of a name by its extension, ignoring ASCII letter case; None for a name the scan does
// not list.
PhotoGroup photoGroupOf(std::string_view name);

// The dialogs' pattern: "*.jpg *.jpeg ... *.jxl", each extension once, in lower case.
std::string photoPatterns(char separator);

}  // namespace glimmora
