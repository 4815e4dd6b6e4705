#pragma once
// The photos of the folder being viewed. photolist/ owns it: the scan fills it, navigation and
// deletion move through it. Every reader takes names and paths through the functions here.
#include <string>
#include <string_view>
#include <vector>

namespace glimmora {

// A photo this run moved to the trash: where it was, where the trash keeps it (the window
// system's name for the item), and its place in the list it left.
struct TrashedPhoto {
    std::string path;
    std::string item;
    int index = 0;
    int generation = 0;  // of the list right after the photo left it
};

struct PhotoList {
    std::vector<std::string> names;  // bare names in the scan's order, as many as the folder has
    // The photo shown. -1 once deletion has emptied the list; after a rescan that does not find
    // the chosen photo it keeps its value, which may then lie outside the list and name no photo.
    int currentIndex = 0;
    int stepDirection = 1;  // of the last step: 1 forward, -1 back; the photo ahead lies that way
    int generation = 0;     // counts the lists made (scan, deletion): a photo ahead names one
    // The folder being viewed, an absolute path once start-up has entered one; every photo is
    // opened by this folder and its name.
    std::string folder;
    // This run's moves to the trash, the latest last: Ctrl+Z restores them in turn.
    std::vector<TrashedPhoto> trashed;

    int count() const { return int(names.size()); }
    bool holds(int index) const { return index >= 0 && index < count(); }
    // The name of entry `index`; empty when the list has no such entry.
    std::string_view nameAt(int index) const {
        return holds(index) ? std::string_view(names[std::size_t(index)]) : std::string_view();
    }
    std::string_view currentName() const { return nameAt(currentIndex); }
    // The entry a step in the last direction leads to (it may lie outside the list).
    int neighbourIndex() const { return currentIndex + (stepDirection < 0 ? -1 : 1); }
    // The path of entry `index`: the folder and the name, joined by the OS module. Empty when there
    // is no such entry, no absolute folder, or the path does not fit a path (refused, never cut).
    std::string pathOf(int index) const;
};

}  // namespace glimmora
