#pragma once
// What both OS modules' directory searches share: which names match an extension.
#include <string_view>

#include "base/os.h"

namespace glimmora::os {

// True when `name` ends in `extension` (".jpg"), ignoring ASCII letter case.
bool hasExtension(std::string_view name, std::string_view extension);

}  // namespace glimmora::os
