// Delete on Windows: the viewer's own question, once, then the shell's recycle bin without a second
// question. The shell deletes a file for good when its drive keeps no recycle bin (a network share,
// a removable drive), even when asked to recycle it, and asks nothing before it; so the viewer
// looks at the drive first, and there its question says so, with No the default.
#include "platform/win32/win32_window_system.h"

#include <shellapi.h>

#include <string>

#include "base/os.h"

namespace glimmora::win32 {

namespace {

HWND hwndOf(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// The root of the volume that holds `path` ("C:\", "\\server\share\", or the folder a volume is
// mounted on); empty when the system cannot tell.
std::string volumeRoot(const char* path) {
    char root[os::kPathBytes] = {};
    if (!::GetVolumePathNameA(path, root, sizeof root)) return {};
    return root;
}

}  // namespace

// Only fixed drives keep a recycle bin, and only where the shell itself knows one there.
bool keepsRecycleBin(const char* path) {
    const std::string root = volumeRoot(path);
    if (root.empty() || ::GetDriveTypeA(root.c_str()) != DRIVE_FIXED) return false;
    SHQUERYRBINFO bin{};
    bin.cbSize = sizeof bin;
    return SUCCEEDED(::SHQueryRecycleBinA(root.c_str(), &bin));
}

TrashOutcome Win32WindowSystem::moveToTrash(WindowHandle owner, const char* path, std::string& item) {
    const std::string name(os::nameOf(path));
    const bool recycled = keepsRecycleBin(path);
    const std::string question =
        recycled ? "Move " + name + " to the Recycle Bin?"
                 : name + " cannot go to the Recycle Bin and will be deleted for good.\nDelete it?";
    const UINT kind = recycled ? MB_ICONQUESTION : MB_ICONWARNING | MB_DEFBUTTON2;
    if (::MessageBoxA(hwndOf(owner), question.c_str(), "Glimmora", MB_YESNO | kind) != IDYES) {
        return TrashOutcome::Declined;
    }

    std::string from(path);
    from.append(2, '\0');  // the list of paths ends with an empty one
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = hwndOf(owner);
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // Asked already: the shell asks nothing more and shows no progress. Should it find only now
    // that it cannot recycle the file (larger than the bin, the bin turned off for the drive), it
    // still warns before deleting for good (FOF_WANTNUKEWARNING outranks FOF_NOCONFIRMATION).
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    if (recycled) operation.fFlags |= FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;
    const int result = ::SHFileOperationA(&operation);
    if (result == 0 && operation.fAnyOperationsAborted) return TrashOutcome::Declined;
    // Done only when the file has left its folder.
    if (result == 0 && ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        if (!recycled) return TrashOutcome::Deleted;
        // The shell names no item it made; the recycle bin finds it again by where it came from.
        item = path;
        return TrashOutcome::Moved;
    }
    const std::string failure =
        recycled ? name + " could not be moved to the Recycle Bin." : name + " could not be deleted.";
    ::MessageBoxA(hwndOf(owner), failure.c_str(), "Glimmora", MB_OK | MB_ICONWARNING);
    return TrashOutcome::Failed;
}

}  // namespace glimmora::win32
