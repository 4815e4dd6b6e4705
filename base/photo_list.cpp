#include "base/photo_list.h"

#include <array>

#include "base/os.h"

namespace glimmora {

std::string PhotoList::pathOf(int index) const {
    const std::string_view name = nameAt(index);
    std::array<char, os::kPathBytes + os::kNameBytes> path{};
    if (name.empty() || !os::isAbsolutePath(folder) || !os::joinPath(path, folder, name)) return {};
    return path.data();
}

}  // namespace glimmora
