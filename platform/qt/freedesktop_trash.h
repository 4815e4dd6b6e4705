#pragma once
// Moving a file into the freedesktop trash (its rules of version 1.0), by plain system calls:
// every step either succeeds or ends the move, a taken name is tried again a bounded number of
// times, and the outcome is checked on disk before it is reported.
//
// Which trash: a file on the device of the home trash ($XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash, made when missing) goes there; a file on another device goes to the trash
// at the top of its own mount: $top/.Trash/$uid when the administrator made $top/.Trash (sticky,
// not a link), else $top/.Trash-$uid. No trash folder is ever made anywhere else.
#include <string>

namespace glimmora::qt {

enum class TrashMove {
    Moved,   // gone from its folder, in the trash's files/ with its .trashinfo in info/
    Failed,  // left where it was; nothing of the attempt remains in the trash
};

// `path` must be absolute. `trashedAs`, when given, receives the file's path in the trash.
TrashMove moveToFreedesktopTrash(const char* path, std::string* trashedAs = nullptr);

enum class TrashRestore {
    Restored,   // back at its path; its .trashinfo removed
    NameTaken,  // something stands at the path; both left as they are
    Failed,     // not in the trash as `trashedAs` and its .trashinfo say, or not movable back
};

// Moves the file the trash keeps at `trashedAs` (a files/ entry, as moveToFreedesktopTrash gave
// it) back to the absolute `path`, when its .trashinfo names that path; never over another file.
TrashRestore restoreFromFreedesktopTrash(const char* path, const std::string& trashedAs);

}  // namespace glimmora::qt
