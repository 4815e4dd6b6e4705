#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/keys.h"
#include "photolist/navigation.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

// A list of `count` photos "p0.jpg".. in /photos, showing `current`, in Fill Screen mode with a
// pan state and a half turn that the operations may or may not touch, and no step taken yet.
struct Viewer : testing::Viewer {
    Viewer(int count, int current)
        : testing::Viewer(testing::systemPath("/photos").c_str(), testing::numberedNames(count), current) {
        s->view.fillScreen = 1;
        s->view.rotated = 1;
        s->view.pan.scrollX = 40;
        s->view.pan.scrollY = -60;
        s->view.pan.stopUp = 1;
        s->view.pan.stopDown = 1;
        s->view.pan.stopLeft = 1;
        s->view.pan.stopRight = 1;
        s->list.stepDirection = 0;
    }
    bool panIsReset() const {
        return s->view.pan.scrollX == 0 && s->view.pan.scrollY == 0 && s->view.pan.stopUp == 0 && s->view.pan.stopDown == 0 && s->view.pan.stopLeft == 0 &&
               s->view.pan.stopRight == 0;
    }
    bool panIsKept() const {
        return s->view.pan.scrollX == 40 && s->view.pan.scrollY == -60 && s->view.pan.stopUp == 1 && s->view.pan.stopDown == 1 && s->view.pan.stopLeft == 1 &&
               s->view.pan.stopRight == 1;
    }
};

using Operation = void (*)(ViewerState&, WindowSystem&);

TEST(Navigation, SteppingPastEitherEndOnlyResetsThePanState) {
    struct Case {
        const char* what;
        Operation op;
        int count, current;
    } cases[] = {
        {"next at the last", nextPhoto, 5, 4},
        {"previous at the first", previousPhoto, 5, 0},
        {"next in a list of one", nextPhoto, 1, 0},
        {"previous in a list of one", previousPhoto, 1, 0},
        {"next in an emptied list", nextPhoto, 0, -1},
        {"previous in an emptied list", previousPhoto, 0, -1},
        {"first in an emptied list", firstPhoto, 0, -1},
        {"last in an emptied list", lastPhoto, 0, -1},
    };
    for (const Case& c : cases) {
        Viewer v(c.count, c.current);
        c.op(*v.s, v.ws);
        EXPECT_TRUE(v.panIsReset()) << c.what;
        EXPECT_EQ(v.s->list.currentIndex, c.current) << c.what;
        EXPECT_EQ(v.s->reloadPending, 0) << c.what;
        EXPECT_EQ(v.s->view.rotated, 1) << c.what;
        EXPECT_EQ(v.ws.invalidateCount, 0) << c.what;
    }
}

// The step's direction is where the photo decoded ahead is looked for next.
TEST(Navigation, EveryStepThatShowsAPhotoReloadsClearsTheTurnAndRepaints) {
    struct Case {
        const char* what;
        Operation op;
        int current, expected;
        int direction;
    } cases[] = {
        {"next", nextPhoto, 2, 3, 1},
        {"next to the last", nextPhoto, 3, 4, 1},
        {"previous", previousPhoto, 2, 1, -1},
        {"previous to the first", previousPhoto, 1, 0, -1},
        {"first: onwards from there", firstPhoto, 3, 0, 1},
        {"first while at the first", firstPhoto, 0, 0, 1},
        {"last: back from there", lastPhoto, 1, 4, -1},
        {"last while at the last", lastPhoto, 4, 4, -1},
    };
    for (const Case& c : cases) {
        Viewer v(5, c.current);
        c.op(*v.s, v.ws);
        EXPECT_EQ(v.s->list.currentIndex, c.expected) << c.what;
        EXPECT_EQ(v.s->list.stepDirection, c.direction) << c.what;
        EXPECT_TRUE(v.panIsReset()) << c.what;
        EXPECT_EQ(v.s->reloadPending, 1) << c.what;
        EXPECT_EQ(v.s->view.rotated, 0) << c.what;
        EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"invalidate 1"})) << c.what;
    }
}

// The photo shown goes to the trash by its full path; its neighbour takes its place in the
// viewer's Fill Screen mode, panned and turned as the deleted one was.
TEST(Deletion, TheShownPhotoGoesToTheTrashAndANeighbourTakesItsPlace) {
    struct Case {
        const char* what;
        int count, current;
        const char* trashed;
        std::vector<std::string> left;
        int shown;
    } cases[] = {
        {"a middle photo: the next one", 5, 2, "/photos/p2.jpg", {"p0.jpg", "p1.jpg", "p3.jpg", "p4.jpg"}, 2},
        {"the first photo: the next one", 5, 0, "/photos/p0.jpg", {"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"}, 0},
        {"the last photo: the one before", 5, 4, "/photos/p4.jpg", {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}, 3},
        {"the only photo: an empty list", 1, 0, "/photos/p0.jpg", {}, -1},
    };
    // Moved into the trash, or deleted for good where the drive keeps none and the user agreed:
    // the photo has left the folder either way.
    for (TrashOutcome outcome : {TrashOutcome::Moved, TrashOutcome::Deleted})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(outcome == TrashOutcome::Moved ? "moved" : "deleted");
        Viewer v(c.count, c.current);
        v.ws.trashAnswers.push_back(outcome);
        deleteCurrentPhoto(*v.s, v.ws);
        EXPECT_EQ(v.ws.trashPaths, (std::vector<std::string>{testing::systemPath(c.trashed)}));
        EXPECT_EQ(v.s->list.names, c.left);
        EXPECT_EQ(v.name(int(c.left.size())), "");
        EXPECT_EQ(v.s->list.currentIndex, c.shown);
        EXPECT_EQ(v.s->reloadPending, 1);
        EXPECT_TRUE(v.panIsKept());
        EXPECT_EQ(v.s->view.rotated, 1);
        // The confirmation is owned by the main window; the pause comes before the repaint.
        EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"moveToTrash 1", "pause 1000", "invalidate 1"}));
    }
}

// Deletes every photo, then forgets what the window system was asked meanwhile.
void emptyTheList(Viewer& v) {
    while (v.s->list.count() > 0) deleteCurrentPhoto(*v.s, v.ws);
    ASSERT_EQ(v.s->list.currentIndex, -1);
    v.s->reloadPending = 0;
    v.ws.calls.clear();
}

// Whenever nothing is moved, the list, the photo shown, its pan and turn and the screen stay.
TEST(Deletion, WhenNothingIsMovedNothingChanges) {
    struct Case {
        const char* what;
        void (*prepare)(Viewer&);
        bool byKey;                      // the Delete key, else the deletion itself
        std::vector<std::string> asked;  // the window system's calls
    } cases[] = {
        {"the move declined", [](Viewer& v) { v.ws.trashAnswers.push_back(TrashOutcome::Declined); }, false,
         {"moveToTrash 1"}},
        {"the move failed", [](Viewer& v) { v.ws.trashAnswers.push_back(TrashOutcome::Failed); }, false,
         {"moveToTrash 1"}},
        // No absolute folder (the start directory could not be read): "/" + name would be another file.
        {"no folder's path", [](Viewer& v) { v.s->list.folder.clear(); }, false, {}},
        {"the list emptied by deletion, Delete pressed", emptyTheList, true, {}},
        {"the list emptied by deletion, deleted again", emptyTheList, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewer v(5, 2);
        c.prepare(v);
        const std::vector<std::string> names = v.s->list.names;
        const int shown = v.s->list.currentIndex;
        if (c.byKey) handleKeyDown(*v.s, v.ws, Key::Delete);
        else deleteCurrentPhoto(*v.s, v.ws);
        EXPECT_EQ(v.ws.calls, c.asked);
        EXPECT_EQ(v.s->list.names, names);
        EXPECT_EQ(v.s->list.currentIndex, shown);
        EXPECT_EQ(v.s->reloadPending, 0);
        EXPECT_TRUE(v.panIsKept());
        EXPECT_EQ(v.s->view.rotated, 1);
    }
}

TEST(Deletion, EveryPathHandedOnIsTheOneFolderAndName) {
    std::string longestFolder = testing::systemPath("/");
    longestFolder += std::string(kPathSize - 1 - longestFolder.size(), 'f');
    const std::string longestName(kNameSize - 1, 'n');
    struct Case {
        const char* what;
        std::string folder;
        std::vector<std::string> names;  // all deleted, from the first
    } cases[] = {
        {"a long name with spaces, then the one that took its place", testing::systemPath("/photos"),
         {"a rather long name for a photo.jpg", "b.jpg"}},
        {"the longest folder and name the state holds, sent whole", longestFolder, {longestName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Viewer v(0, 0);
        v.s->list.folder = c.folder;
        v.s->list.names = c.names;
        std::vector<std::string> expected;
        for (const std::string& name : c.names) {
            deleteCurrentPhoto(*v.s, v.ws);
            expected.push_back(c.folder + testing::kSeparator + name);
        }
        EXPECT_EQ(v.ws.trashPaths, expected);
    }
}

}  // namespace
}  // namespace glimmora
