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
        s->rotated = 1;
        s->scrollX = 40;
        s->scrollY = -60;
        s->stopUp = 1;
        s->stopDown = 1;
        s->stopLeft = 1;
        s->stopRight = 1;
    }
    bool panIsReset() const {
        return s->scrollX == 0 && s->scrollY == 0 && s->stopUp == 0 && s->stopDown == 0 && s->stopLeft == 0 &&
               s->stopRight == 0;
    }
    bool panIsKept() const {
        return s->scrollX == 40 && s->scrollY == -60 && s->stopUp == 1 && s->stopDown == 1 && s->stopLeft == 1 &&
               s->stopRight == 1;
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
        EXPECT_EQ(v.s->currentIndex, c.current) << c.what;
        EXPECT_EQ(v.s->reloadPending, 0) << c.what;
        EXPECT_EQ(v.s->rotated, 1) << c.what;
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
        EXPECT_EQ(v.s->currentIndex, c.expected) << c.what;
        EXPECT_TRUE(v.panIsReset()) << c.what;
        EXPECT_EQ(v.s->reloadPending, 1) << c.what;
        EXPECT_EQ(v.s->rotated, 0) << c.what;
        EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"invalidate 1"})) << c.what;
    }
}

TEST(Deletion, TheShownPhotoGoesToTheTrashAndTheNextTakesItsPlace) {
    Viewer v(5, 2);
    deleteCurrentPhoto(*v.s, v.ws);

    EXPECT_EQ(v.ws.trashPaths, (std::vector<std::string>{testing::systemPath("/photos/p2.jpg")}));
    EXPECT_EQ(v.s->photoCount, 4);
    EXPECT_EQ(v.s->currentIndex, 2);
    EXPECT_EQ(v.name(0), "p0.jpg");
    EXPECT_EQ(v.name(1), "p1.jpg");
    EXPECT_EQ(v.name(2), "p3.jpg");
    EXPECT_EQ(v.name(3), "p4.jpg");
    EXPECT_EQ(v.name(4), "");
    EXPECT_EQ(v.s->reloadPending, 1);
    // The confirmation is owned by the main window; the pause comes before the repaint.
    EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"moveToTrash 1", "pause 1000", "invalidate 1"}));
}

TEST(Deletion, DeletingTheLastPhotoShowsTheOneBefore) {
    Viewer v(5, 4);
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.ws.trashPaths, (std::vector<std::string>{testing::systemPath("/photos/p4.jpg")}));
    EXPECT_EQ(v.s->photoCount, 4);
    EXPECT_EQ(v.s->currentIndex, 3);
    EXPECT_EQ(v.name(3), "p3.jpg");
    EXPECT_EQ(v.name(4), "");
}

TEST(Deletion, DeletingTheOnlyPhotoEmptiesTheListAndAFurtherDeleteAsksNothing) {
    Viewer v(1, 0);
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.s->photoCount, 0);
    EXPECT_EQ(v.s->currentIndex, -1);
    EXPECT_EQ(v.name(0), "");

    v.ws.calls.clear();
    handleKeyDown(*v.s, v.ws, Key::Delete);
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_TRUE(v.ws.calls.empty());
    EXPECT_EQ(v.ws.trashPaths.size(), 1u);

    // No step can make the index address an entry of the emptied list.
    for (Operation op : {nextPhoto, previousPhoto, firstPhoto, lastPhoto}) op(*v.s, v.ws);
    EXPECT_EQ(v.s->currentIndex, -1);
}

TEST(Deletion, ADeclinedOrFailedMoveChangesNothing) {
    for (TrashOutcome outcome : {TrashOutcome::Declined, TrashOutcome::Failed}) {
        Viewer v(5, 2);
        v.ws.trashAnswers.push_back(outcome);
        deleteCurrentPhoto(*v.s, v.ws);
        EXPECT_EQ(v.ws.calls, (std::vector<std::string>{"moveToTrash 1"}));
        EXPECT_EQ(v.s->photoCount, 5);
        EXPECT_EQ(v.s->currentIndex, 2);
        EXPECT_EQ(v.name(2), "p2.jpg");
        EXPECT_EQ(v.s->reloadPending, 0);
        EXPECT_TRUE(v.panIsKept());
    }
}

TEST(Deletion, ThePanOffsetsAndTheTurnCarryOverToTheNextPhoto) {
    Viewer v(5, 1);
    v.s->fillScreen = 1;
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.s->currentIndex, 1);
    EXPECT_EQ(v.name(1), "p2.jpg");
    EXPECT_TRUE(v.panIsKept());
    EXPECT_EQ(v.s->rotated, 1);
}

TEST(Deletion, EveryPathHandedOnIsTheOneFolderAndName) {
    Viewer v(2, 0);
    std::strcpy(v.s->photoNames[0].data(), "a rather long name for a photo.jpg");
    std::strcpy(v.s->photoNames[1].data(), "b.jpg");
    deleteCurrentPhoto(*v.s, v.ws);
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.ws.trashPaths,
              (std::vector<std::string>{testing::systemPath("/photos/a rather long name for a photo.jpg"),
                                        testing::systemPath("/photos/b.jpg")}));
}

TEST(Deletion, WithoutTheFoldersPathNothingIsSentAway) {
    // The current directory could not be read: "/" + name would be another file altogether.
    Viewer v(3, 1);
    v.s->currentFolder.fill('\0');
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_TRUE(v.ws.calls.empty());
    EXPECT_EQ(v.s->photoCount, 3);
}

TEST(Deletion, TheLongestFolderAndNameTheStateHoldsAreSentWhole) {
    Viewer v(1, 0);
    std::string folder = testing::systemPath("/");
    folder += std::string(kPathSize - 1 - folder.size(), 'f');
    std::string name(kNameSize - 1, 'n');
    std::strcpy(v.s->currentFolder.data(), folder.c_str());
    std::strcpy(v.s->photoNames[0].data(), name.c_str());
    deleteCurrentPhoto(*v.s, v.ws);
    EXPECT_EQ(v.ws.trashPaths, (std::vector<std::string>{folder + testing::kSeparator + name}));
}

}  // namespace
}  // namespace glimmora
