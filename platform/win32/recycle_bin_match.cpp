#include "platform/win32/recycle_bin_match.h"

#include <windows.h>

namespace glimmora::win32 {

namespace {

std::wstring withBackslashes(std::wstring text) {
    for (wchar_t& c : text) {
        if (c == L'/') c = L'\\';
    }
    // "C:\" and "C:" name one root, as "C:\x\" and "C:\x" one folder.
    while (!text.empty() && text.back() == L'\\') text.pop_back();
    return text;
}

bool sameText(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

bool cameFrom(const RecycledItem& item, const std::wstring& path) {
    const std::wstring full = withBackslashes(path);
    const std::size_t slash = full.rfind(L'\\');
    if (slash == std::wstring::npos || item.name.empty()) return false;
    const std::wstring folder = full.substr(0, slash);
    const std::wstring name = full.substr(slash + 1);
    if (!sameText(withBackslashes(folder), withBackslashes(item.folder))) return false;
    if (sameText(name, item.name)) return true;
    const std::size_t dot = name.rfind(L'.');
    return dot != std::wstring::npos && dot > 0 && sameText(name.substr(0, dot), item.name);
}

}  // namespace glimmora::win32
