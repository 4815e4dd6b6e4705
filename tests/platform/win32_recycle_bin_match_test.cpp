// Which recycle-bin item came from a path: the bin shows only the folder and the name.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/recycle_bin_match.h"

namespace glimmora::win32 {
namespace {

struct MatchCase {
    const char* what;
    RecycledItem item;
    std::wstring path;
    bool matches;
};

TEST(RecycleBinMatch, AnItemIsTakenOnlyForThePathItCameFrom) {
    const MatchCase cases[] = {
        {"the same folder and name", {L"C:\\Photos", L"a.jpg"}, L"C:\\Photos\\a.jpg", true},
        {"letters in the other case", {L"c:\\photos", L"A.JPG"}, L"C:\\Photos\\a.jpg", true},
        {"the path written with slashes", {L"Z:\\tmp\\x", L"a.jpg"}, L"Z:/tmp/x/a.jpg", true},
        {"a drive's root, shown with its separator", {L"C:\\", L"a.jpg"}, L"C:\\a.jpg", true},
        {"the name shown without its extension", {L"C:\\Photos", L"a"}, L"C:\\Photos\\a.jpg", true},
        {"another folder", {L"C:\\Other", L"a.jpg"}, L"C:\\Photos\\a.jpg", false},
        {"a folder whose name the path's only starts", {L"C:\\Photos2", L"a.jpg"}, L"C:\\Photos\\a.jpg", false},
        {"the folder one level up", {L"C:\\", L"a.jpg"}, L"C:\\Photos\\a.jpg", false},
        {"another extension", {L"C:\\Photos", L"a.png"}, L"C:\\Photos\\a.jpg", false},
        {"a name that only starts the same", {L"C:\\Photos", L"a.jp"}, L"C:\\Photos\\a.jpg", false},
        {"a shorter name without an extension", {L"C:\\Photos", L"a.b"}, L"C:\\Photos\\a.b.c.jpg", false},
        {"no name shown", {L"C:\\Photos", L""}, L"C:\\Photos\\", false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cameFrom(c.item, c.path), c.matches);
    }
}

}  // namespace
}  // namespace glimmora::win32
