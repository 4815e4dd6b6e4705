/*
 * Compares file names byte by byte with ASCII a to z taken as capitals, to order them and to match
 * their endings.
 */
#include "base/name_order.h"

#include <algorithm>

namespace glimmora::os {

namespace {
unsigned char upperAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
}  // namespace

bool ntfsNameLess(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = upperAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = upperAscii(static_cast<unsigned char>(b[i]));
        // Unsigned bytes put non-ASCII UTF-8 after all ASCII.
        if (x != y) return x < y;
    }
    // A prefix comes first: "a.jp" before "A.JPG".
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // names equal but for case: any fixed order
}

bool hasExtension(std::string_view name, std::string_view extension) {
    // A shorter name would wrap the subtraction below, and substr would throw.
    if (name.size() < extension.size()) return false;
    std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), extension.end(), [](char x, char y) {
        return upperAscii(static_cast<unsigned char>(x)) == upperAscii(static_cast<unsigned char>(y));
    });
}

}  // namespace glimmora::os
