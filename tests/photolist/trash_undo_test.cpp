#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "photolist/navigation.h"
#include "photolist/trash_undo.h"
#include "tests/support/viewer.h"

namespace glimmora {
namespace {

// Five photos in /photos, the third shown.
struct Viewer : testing::Viewer {
    Viewer() : testing::Viewer(testing::systemPath("/photos").c_str(), testing::numberedNames(5), 2) {}
    std::vector<std::string> names() const { return s->list.names; }
};

TEST(Undo, PutsTheLastDeletedPhotoBackAtItsPlaceAndShowsIt) {
    Viewer v;
    deleteCurrentPhoto(*v.s, v.ws);  // p2
    v.key(Key::End);
    deleteCurrentPhoto(*v.s, v.ws);  // p4, the last
    ASSERT_EQ(v.names(), (std::vector<std::string>{"p0.jpg", "p1.jpg", "p3.jpg"}));
    v.s->reloadPending = false;

    restoreLastDeleted(*v.s, v.ws);
    ASSERT_EQ(v.ws.restores.size(), 1u);
    EXPECT_EQ(v.ws.restores[0].path, testing::systemPath("/photos/p4.jpg"));
    EXPECT_EQ(v.ws.restores[0].item, "trash#2") << "the item its own move gave";
    EXPECT_EQ(v.names(), (std::vector<std::string>{"p0.jpg", "p1.jpg", "p3.jpg", "p4.jpg"}));
    EXPECT_EQ(v.s->list.currentIndex, 3);
    EXPECT_TRUE(v.s->reloadPending);

    restoreLastDeleted(*v.s, v.ws);
    EXPECT_EQ(v.ws.restores[1].item, "trash#1");
    EXPECT_EQ(v.names(), testing::numberedNames(5));
    EXPECT_EQ(v.s->list.currentIndex, 2);

    // Only what this run deleted: nothing more to ask for.
    restoreLastDeleted(*v.s, v.ws);
    EXPECT_EQ(v.ws.restores.size(), 2u);
    EXPECT_TRUE(v.ws.messages.empty());
}

TEST(Undo, ATakenNameIsLeftAndTheUndoSaysSoAndCanBeTriedAgain) {
    Viewer v;
    deleteCurrentPhoto(*v.s, v.ws);
    v.ws.restoreAnswers.push_back(RestoreOutcome::NameTaken);
    restoreLastDeleted(*v.s, v.ws);
    ASSERT_EQ(v.ws.messages.size(), 1u);
    EXPECT_NE(v.ws.messages[0].find("p2.jpg stays in the trash"), std::string::npos) << v.ws.messages[0];
    EXPECT_EQ(v.s->list.count(), 4);
    // Once the name is free, the same photo comes back.
    restoreLastDeleted(*v.s, v.ws);
    EXPECT_EQ(v.ws.restores.size(), 2u);
    EXPECT_EQ(v.ws.restores[1].item, "trash#1");
    EXPECT_EQ(v.names(), testing::numberedNames(5));
}

TEST(Undo, APhotoGoneFromTheTrashIsForgottenWithAMessage) {
    Viewer v;
    deleteCurrentPhoto(*v.s, v.ws);  // p2
    deleteCurrentPhoto(*v.s, v.ws);  // p3
    v.ws.restoreAnswers.push_back(RestoreOutcome::Failed);
    restoreLastDeleted(*v.s, v.ws);
    ASSERT_EQ(v.ws.messages.size(), 1u);
    EXPECT_EQ(v.ws.messages[0], "p3.jpg could not be put back from the trash.");
    // The next Ctrl+Z reaches the photo before it.
    restoreLastDeleted(*v.s, v.ws);
    EXPECT_EQ(v.ws.restores[1].item, "trash#1");
    EXPECT_EQ(v.names(), (std::vector<std::string>{"p0.jpg", "p1.jpg", "p2.jpg", "p4.jpg"}));
}

TEST(Undo, ADeclinedDeleteLeavesNothingToUndo) {
    Viewer v;
    v.ws.trashAnswers.push_back(TrashOutcome::Declined);
    deleteCurrentPhoto(*v.s, v.ws);
    restoreLastDeleted(*v.s, v.ws);
    EXPECT_TRUE(v.ws.restores.empty());
}

TEST(Undo, TheRestoredPhotoIsShownUprightUnzoomedAndUnpanned) {
    Viewer v;
    deleteCurrentPhoto(*v.s, v.ws);
    v.s->view.rotated = true;
    v.s->view.quarterTurns = 3;
    v.s->view.pan.scrollY = 60;
    restoreLastDeleted(*v.s, v.ws);
    EXPECT_FALSE(v.s->view.rotated);
    EXPECT_EQ(v.s->view.quarterTurns, 0);
    EXPECT_EQ(v.s->view.pan.scrollY, 0);
}

}  // namespace
}  // namespace glimmora
