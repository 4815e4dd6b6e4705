#pragma once
// Which recycle-bin item a file moved there came from: the bin lists each item by the folder it
// came from and its name, and keeps no other link to the path it had.
#include <string>

namespace glimmora::win32 {

struct RecycledItem {
    std::wstring folder;     // where it came from, as the bin shows it
    std::wstring name;       // its name there, as the bin shows it
    double deletedAt = -1;   // when it was recycled (a VARIANT date); below 0 when not known
};

// Whether `item` came from `path`, in the file system's terms: letters in either case, either
// separator, the folder with or without a closing separator. The name may be shown without its
// extension, as the shell does for the kinds it knows when the user's settings hide them.
bool cameFrom(const RecycledItem& item, const std::wstring& path);

}  // namespace glimmora::win32
