// Joining a folder and a name, the same on every platform but for the separator written.
#include <cstring>

#include "base/os.h"

namespace glimmora::os {

bool joinPath(std::span<char> to, std::string_view folder, std::string_view name) {
    bool separate = folder.empty() || !isPathSeparator(folder.back());
    std::size_t length = folder.size() + (separate ? 1 : 0) + name.size();
    if (length + 1 > to.size()) {
        if (!to.empty()) to[0] = '\0';
        return false;
    }
    std::memcpy(to.data(), folder.data(), folder.size());
    if (separate) to[folder.size()] = pathSeparator;
    std::memcpy(to.data() + length - name.size(), name.data(), name.size());
    to[length] = '\0';
    return true;
}

}  // namespace glimmora::os
