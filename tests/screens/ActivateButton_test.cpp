/*
 * Drives ActivateButton and ShowScreen on a MainForm with a small menu definition and checks which
 * screen is current, whether Back shows and what the history holds. A button is named by its file
 * and section, and it must belong to the current screen. A SCREEN target puts the screen being
 * left on ScreenHistory before the new one is shown, and a BACK target takes the latest one off
 * again. The fixture therefore has to load the button slots and show First before a test activates
 * anything.
 */
#include "platform/paths/DosPath.h"
#include "screens/ActivateButton.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenCatalogue.h"
#include "screens/ShowScreen.h"
#include "shell/MainForm.h"
#include "support/DefinitionDisc.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// First leads to B, B to C and to itself; every screen has a user Back button and the
// global Back; C has an Exit, a Help and an unknown target.
constexpr const char* Menu = R"([Global]
[First]
Button0=ToB
Back=GlobalBack
[B]
Button0=ToC
Button1=ToSelf
Button2=UserBack
Back=GlobalBack
[C]
Button0=UserBack
Button1=Quit
Button2=HelpMe
Button3=Nowhere
Back=GlobalBack
[ToB]
Title=To B
Target=SCREEN, B
[ToC]
Title=To C
Target=screen,c
[ToSelf]
Target=SCREEN, B
[UserBack]
Target=BACK
[GlobalBack]
Title=Back
Target=Back
[Quit]
Target=EXIT
[HelpMe]
Target=HELP
[Nowhere]
Target=Install
)";

class ActivateTest : public testing::Test {
protected:
    void SetUp() override {
        disc.write("m.ini", Menu);
        form.Globals().ConfigPath = dos::CurrentDirectory() + "\\m.ini";
        // Slot 1 is the Back button and captions 1 and 2 are its two labels. They must exist
        // before the first ShowScreen; no screen of this menu has a standard Help or Exit button,
        // so no further slots are loaded.
        form.ControlButton.load(1);
        form.ControlButtonCap.load(1);
        form.ControlButtonCap.load(2);
        ScreenCatalogue(form.Screens, form.Globals(), {}).LoadScreen("m.ini|First");
        ShowScreen(form, "m.ini|First");
    }
    std::string Current() { return form.Globals().CurrentScreen->ScreenPath(); }
    bool BackShown() const { return form.ControlButton(1).visible(); }

    test::DefinitionDisc disc;
    test::RecordingMessageBoxes boxes;
    MainForm form;
};

// The history grows to First, then First and B. The first Back returns to B and leaves First in
// it, so Back stays visible; the second empties it and Back disappears. The global and the user
// Back button work on the same history.
TEST_F(ActivateTest, HistoryLeadsBackTheWayTheUserCame) {
    EXPECT_EQ(Current(), "m.ini|First");
    EXPECT_FALSE(BackShown());
    ActivateButton(form, "m.ini|ToB");
    EXPECT_EQ(Current(), "m.ini|B");
    EXPECT_TRUE(BackShown());
    ActivateButton(form, "m.ini|ToC");
    // The target is written as screen,c, but its argument is turned into capitals when it is read.
    EXPECT_EQ(Current(), "m.ini|C");
    ActivateButton(form, "m.ini|GlobalBack");
    EXPECT_EQ(Current(), "m.ini|B");
    EXPECT_TRUE(BackShown());
    ActivateButton(form, "m.ini|UserBack");
    EXPECT_EQ(Current(), "m.ini|First");
    EXPECT_FALSE(BackShown());
    EXPECT_TRUE(form.Globals().ScreenHistory.IsEmpty());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ActivateTest, BackOnAnEmptyHistoryChangesNothing) {
    ActivateButton(form, "m.ini|GlobalBack");
    EXPECT_EQ(Current(), "m.ini|First");
    EXPECT_TRUE(form.Globals().ScreenHistory.IsEmpty());
}

// The history is not cleared of repeats: after ToB and ToSelf it holds First and B, so the first
// Back lands on B again and only the second reaches First.
TEST_F(ActivateTest, AScreenButtonToItsOwnScreenPushesIt) {
    ActivateButton(form, "m.ini|ToB");
    ActivateButton(form, "m.ini|ToSelf");
    EXPECT_EQ(Current(), "m.ini|B");
    ActivateButton(form, "m.ini|UserBack");
    EXPECT_EQ(Current(), "m.ini|B");
    ActivateButton(form, "m.ini|UserBack");
    EXPECT_EQ(Current(), "m.ini|First");
}

TEST_F(ActivateTest, HelpAndUnknownKindsShowTheCurrentScreenAgain) {
    ActivateButton(form, "m.ini|ToB");
    ActivateButton(form, "m.ini|ToC");
    for (const char* key : {"m.ini|HelpMe", "m.ini|Nowhere"}) {
        // The current screen stays the same in these cases, so its path cannot show that anything
        // happened. Hiding a button by hand makes the new display visible, since that turns the
        // button on again.
        form.UserButton(1).setVisible(false);
        ActivateButton(form, key);
        EXPECT_EQ(Current(), "m.ini|C") << key;
        EXPECT_TRUE(form.UserButton(1).visible()) << key; // displayed again
        EXPECT_TRUE(BackShown()) << key;
    }
}

TEST_F(ActivateTest, ExitClosesTheMainWindow) {
    // The window has to be open first, or finding it closed at the end would prove nothing.
    form.show();
    ActivateButton(form, "m.ini|ToB");
    ActivateButton(form, "m.ini|ToC");
    ActivateButton(form, "m.ini|Quit");
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(Current(), "m.ini|C");
}

TEST_F(ActivateTest, AKeyThatNamesNoButtonOfTheScreenDoesNothing) {
    ActivateButton(form, "m.ini|ToC"); // a button of B, not of First
    ActivateButton(form, "");
    EXPECT_EQ(Current(), "m.ini|First");
    EXPECT_TRUE(form.Globals().ScreenHistory.IsEmpty());
}

TEST_F(ActivateTest, ShowScreenIgnoresEmptyAndUnknownSpecs) {
    ActivateButton(form, "m.ini|ToB");
    for (const char* spec : {"", "m.ini|Never"}) {
        ShowScreen(form, spec);
        EXPECT_EQ(Current(), "m.ini|B") << spec;
    }
    // Set after the earlier displays, so the tip pane can only have these values if ShowScreen
    // copies them from the form again.
    form.TextToolTip = "global tip";
    form.TextTipsFont = "Arial|11";
    // The lookup ignores case, while the screen keeps the path under which it was loaded.
    ShowScreen(form, "M.INI|FIRST");
    EXPECT_EQ(Current(), "m.ini|First");
    EXPECT_EQ(form.TipsText.text(), "global tip");
    EXPECT_EQ(form.TipsText.fontName(), "Arial");
}

} // namespace
} // namespace qv
