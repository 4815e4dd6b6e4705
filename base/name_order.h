#pragma once
// What both OS modules' directory searches share: which names match an extension and the bounded
// list of the first names in the order a Windows NTFS search returns them.
#include <cstddef>
#include <string_view>

#include "base/os.h"

namespace glimmora::os {

// True when `name` ends in `extension` (".jpg"), ignoring ASCII letter case.
bool hasExtension(std::string_view name, std::string_view extension);

// Collects matches one by one and keeps only the first `limit` of the order, so that a huge
// folder costs no more memory than the list it fills.
class FirstNames {
public:
    explicit FirstNames(std::size_t limit) : limit_(limit) {}
    void add(std::string_view name);
    // The kept names in order and the count of every match; call once, at the end.
    MatchingNames finish();

private:
    std::size_t limit_;
    MatchingNames found_;
};

}  // namespace glimmora::os
