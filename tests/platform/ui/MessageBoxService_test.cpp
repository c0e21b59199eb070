/*
 * Checks that message boxes go to the recording service created last, which supplies the answer
 * and keeps what was shown, and that destroying it puts the earlier service back.
 */
#include "platform/ui/MessageBox.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

// The replaceable service that shows message boxes, whatever shows them.
namespace qv::ui {
namespace {

TEST(MessageBox, TheInstalledServiceAnswersAndRecords) {
    test::RecordingMessageBoxes boxes;
    boxes.answer(MessageAnswer::No);
    EXPECT_EQ(
        ShowMessage("Restart now?", MessageButtons::YesNo, MessageIcon::Question, "Kestrane CDROM"),
        MessageAnswer::No);
    // The No set above does not carry over to this box, which gets Ok.
    EXPECT_EQ(ShowMessage("Done", MessageButtons::Ok, MessageIcon::None, "Quorvel"),
              MessageAnswer::Ok);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Restart now?");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes.shown[1].title, "Quorvel");
}

TEST(MessageBox, ServicesNestAndThePreviousOneComesBack) {
    test::RecordingMessageBoxes outer;
    {
        test::RecordingMessageBoxes inner;
        // Goes to the inner service alone: the outer one must hold just one box at the end, the
        // later "b".
        ShowMessage("a", MessageButtons::Ok, MessageIcon::Warning, "t");
        EXPECT_EQ(inner.shown.size(), 1u);
    }
    ShowMessage("b", MessageButtons::Ok, MessageIcon::Error, "t");
    ASSERT_EQ(outer.shown.size(), 1u);
    EXPECT_EQ(outer.shown[0].text, "b");
}

} // namespace
} // namespace qv::ui
