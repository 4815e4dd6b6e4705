#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "controls/keys.h"
#include "photolist/navigation.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

// A list of `count` photos "p0.jpg".. in /photos, showing `current`, with a pan state and a half
// turn that the operations may or may not touch.
struct Viewer : testing::Viewer {
    Viewer(int count, int current)
        : testing::Viewer(testing::systemPath("/photos").c_str(), testing::numberedNames(count), current) {
        s->view.rotated = 1;
        s->view.pan.scrollX = 40;
        s->view.pan.scrollY = -60;
        s->view.pan.stopUp = 1;
        s->view.pan.stopDown = 1;
        s->view.pan.stopLeft = 1;
        s->view.pan.stopRight = 1;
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

TEST(Navigation, EveryStepThatShowsAPhotoReloadsClearsTheTurnAndRepaints) {
    struct Case {
        const char* what;
        Operation op;
        int current, expected;
    } cases[] = {
        {"next", nextPhoto, 2, 3},
        {"next to the last", nextPhoto, 3, 4},
        {"previous", previousPhoto, 2, 1},
        {"previous to the first", previousPhoto, 1, 0},
        {"first", firstPhoto, 3, 0},
        {"first while at the first", firstPhoto, 0, 0},
        {"last", lastPhoto, 1, 4},
        {"last while at the last", lastPhoto, 4, 4},
    };
    for (const Case& c : cases) {
        Viewer v(5, c.current);
        c.op(*v.s, v.ws);
        EXPECT_EQ(v.s->list.currentIndex, c.expected) << c.what;
        EXPECT_TRUE(v.panIsReset()) << c.what;
        EXPECT_EQ(v.s->reloadPending, 1) << c.what;
        EXPECT_EQ(v.s->view.rotated, 0) << c.what;
        EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"invalidate 1"})) << c.what;
    }
}

// Moved into the trash, or deleted for good where the drive keeps none and the user agreed: the
// photo has left the folder either way.
TEST(Deletion, TheShownPhotoGoesAndTheNextTakesItsPlace) {
    for (TrashOutcome outcome : {TrashOutcome::Moved, TrashOutcome::Deleted}) {
        SCOPED_TRACE(outcome == TrashOutcome::Moved ? "moved" : "deleted");
        Viewer v(5, 2);
        v.ws.trashAnswers.push_back(outcome);
        deleteCurrentPhoto(*v.s, v.ws);

        EXPECT_EQ(v.ws.trashPaths, (std::vector<std::string>{testing::systemPath("/photos/p2.jpg")}));
        EXPECT_EQ(v.s->list.count(), 4);
        EXPECT_EQ(v.s->list.currentIndex, 2);
        EXPECT_EQ(v.name(0), "p0.jpg");
        EXPECT_EQ(v.name(1), "p1.jpg");
        EXPECT_EQ(v.name(2), "p3.jpg");
        EXPECT_EQ(v.name(3), "p4.jpg");
        EXPECT_EQ(v.name(4), "");
        EXPECT_EQ(v.s->reloadPending, 1);
        // The confirmation is owned by the main window; the pause comes before the repaint.
        EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"moveToTrash 1", "pause 1000", "invalidate 1"}));
    }
}

TEST(Deletion, DeletingTheLastPhotoShowsTheOneBefore) {
    Viewer v(5, 4);
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.ws.trashPaths, (std::vector<std::string>{testing::systemPath("/photos/p4.jpg")}));
    EXPECT_EQ(v.s->list.count(), 4);
    EXPECT_EQ(v.s->list.currentIndex, 3);
    EXPECT_EQ(v.name(3), "p3.jpg");
    EXPECT_EQ(v.name(4), "");
}

TEST(Deletion, DeletingTheOnlyPhotoEmptiesTheListAndAFurtherDeleteAsksNothing) {
    Viewer v(1, 0);
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.s->list.count(), 0);
    EXPECT_EQ(v.s->list.currentIndex, -1);
    EXPECT_EQ(v.name(0), "");

    v.ws.calls.clear();
    handleKeyDown(*v.s, v.ws, Key::Delete);
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_TRUE(v.ws.calls.empty());
    EXPECT_EQ(v.ws.trashPaths.size(), 1u);

    // No step can make the index address an entry of the emptied list.
    for (Operation op : {nextPhoto, previousPhoto, firstPhoto, lastPhoto}) op(*v.s, v.ws);
    EXPECT_EQ(v.s->list.currentIndex, -1);
}

TEST(Deletion, ADeclinedOrFailedMoveChangesNothing) {
    for (TrashOutcome outcome : {TrashOutcome::Declined, TrashOutcome::Failed}) {
        Viewer v(5, 2);
        v.ws.trashAnswers.push_back(outcome);
        deleteCurrentPhoto(*v.s, v.ws);
        EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"moveToTrash 1"}));
        EXPECT_EQ(v.s->list.count(), 5);
        EXPECT_EQ(v.s->list.currentIndex, 2);
        EXPECT_EQ(v.name(2), "p2.jpg");
        EXPECT_EQ(v.s->reloadPending, 0);
        EXPECT_TRUE(v.panIsKept());
    }
}

TEST(Deletion, ThePanOffsetsAndTheTurnCarryOverToTheNextPhoto) {
    Viewer v(5, 1);
    v.s->view.fillScreen = 1;
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.s->list.currentIndex, 1);
    EXPECT_EQ(v.name(1), "p2.jpg");
    EXPECT_TRUE(v.panIsKept());
    EXPECT_EQ(v.s->view.rotated, 1);
}

TEST(Deletion, EveryPathHandedOnIsTheOneFolderAndName) {
    Viewer v(2, 0);
    v.s->list.names[0] = "a rather long name for a photo.jpg";
    v.s->list.names[1] = "b.jpg";
    deleteCurrentPhoto(*v.s, v.ws);
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.ws.trashPaths,
              (std::vector<std::string>{testing::systemPath("/photos/a rather long name for a photo.jpg"),
                                        testing::systemPath("/photos/b.jpg")}));
}

TEST(Deletion, WithoutTheFoldersPathNothingIsSentAway) {
    // No absolute folder (the start directory could not be read): "/" + name would be another file.
    Viewer v(3, 1);
    v.s->list.folder.clear();
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_TRUE(v.ws.calls.empty());
    EXPECT_EQ(v.s->list.count(), 3);
}

TEST(Deletion, TheLongestFolderAndNameTheStateHoldsAreSentWhole) {
    Viewer v(1, 0);
    std::string folder = testing::systemPath("/");
    folder += std::string(kPathSize - 1 - folder.size(), 'f');
    std::string name(kNameSize - 1, 'n');
    v.s->list.folder = folder;
    v.s->list.names[0] = name;
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.ws.trashPaths, (std::vector<std::string>{folder + testing::kSeparator + name}));
}

}  // namespace
}  // namespace glimmora
