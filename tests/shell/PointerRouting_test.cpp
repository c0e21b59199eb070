#include "platform/paths/DosPath.h"
#include "platform/ui/Events.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenCatalogue.h"
#include "screens/ShowScreen.h"
#include "shell/KeyboardRouting.h"
#include "shell/MainForm.h"
#include "shell/PointerRouting.h"
#include "support/DefinitionDisc.h"
#include "support/RecordingMessageBoxes.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr const char* Menu = R"([Main]
Button0=One
Button1=Two
Button2=Silent
URL=Web
DefaultTextTip=Pick one
[Plain]
Button0=ToMain
[One]
Title=One
TextToolTip=First tip
Target=SCREEN, Plain
[Two]
Title=Two
TextToolTip=Second tip
[Silent]
Title=Silent
[Web]
Title=Web site
TextToolTip=Web tip
[ToMain]
TextToolTip=Back to main
Target=SCREEN, Main
)";

// Counts the paint events that reach any widget.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints{0};

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class RoutingTest : public testing::Test {
protected:
    void SetUp() override {
        disc.write("m.ini", Menu);
        form.Globals().ConfigPath = dos::CurrentDirectory() + "\\m.ini";
        form.TextToolTip = "Global tip";
        ScreenCatalogue(form.Screens, form.Globals(), {}).LoadScreen("m.ini|Main");
        ScreenCatalogue(form.Screens, form.Globals(), {}).LoadScreen("m.ini|Plain");
        ConnectPointerRouting(form);
        ShowScreen(form, "m.ini|Main");
    }
    template <typename A> static void Move(A& array, int index) {
        array.onMouseMove(ui::MouseEvent{.index = index});
    }
    const std::string& Tip() const { return form.TipsText.text(); }

    test::DefinitionDisc disc;
    test::RecordingMessageBoxes boxes;
    MainForm form;
};

TEST_F(RoutingTest, TipPaneFollowsThePointer) {
    EXPECT_EQ(Tip(), "Global tip"); // nothing moved yet
    Move(form.UserButton, 1);
    EXPECT_EQ(Tip(), "First tip");
    Move(form.UserButtonCap, 4); // back caption of the second button
    EXPECT_EQ(Tip(), "Second tip");
    Move(form.UserButton, 3);
    EXPECT_EQ(Tip(), ""); // an empty tip blanks the pane
    form.URLButton.onMouseMove({});
    EXPECT_EQ(Tip(), "Web tip");
    for (ui::Control* background : std::initializer_list<ui::Control*>{
             &form, &form.GrFrame, &form.UButtonFrame, &form.CButtonFrame, &form.TipsText}) {
        form.TipsText.setText("x");
        background->onMouseMove({});
        EXPECT_EQ(Tip(), "Pick one");
    }
    ShowScreen(form, "m.ini|Plain");
    form.GrFrame.onMouseMove({});
    EXPECT_EQ(Tip(), "Global tip"); // the screen has no default tip of its own
}

TEST_F(RoutingTest, HandOverButtonsArrowElsewhereAndRolloverUnderline) {
    Move(form.UserButtonCap, 1);
    EXPECT_EQ(ui::ProgramPointer(), ui::PointerShape::Custom);
    form.UButtonFrame.onMouseMove({});
    EXPECT_EQ(ui::ProgramPointer(), ui::PointerShape::Arrow);
    form.URLButtonCap.onMouseMove(ui::MouseEvent{.index = 1});
    EXPECT_EQ(ui::ProgramPointer(), ui::PointerShape::Custom);
    EXPECT_TRUE(form.URLButtonCap(1).fontUnderline());
    Move(form.UserButton, 2);
    EXPECT_FALSE(form.URLButtonCap(1).fontUnderline());
}

TEST_F(RoutingTest, PressAndReleaseFromAnyButtonActivate) {
    for (auto button : {ui::MouseButton::Left, ui::MouseButton::Right}) {
        ShowScreen(form, "m.ini|Main");
        form.UserButtonCap.onMouseDown(ui::MouseEvent{.index = 2, .button = button});
        EXPECT_EQ(form.UserButtonCap(1).top(),
                  form.Globals().CurrentScreen->Buttons.Item("m.ini|One")->CapTop() + 1);
        // The release is not looked at for its position.
        form.UserButtonCap.onMouseUp(ui::MouseEvent{.index = 2, .button = button, .x = -500});
        EXPECT_EQ(form.Globals().CurrentScreen->ScreenPath(), "m.ini|PLAIN");
    }
}

TEST_F(RoutingTest, ControlWhoseTagNamesNoButtonDoesNothing) {
    Move(form.UserButton, 1);
    form.URLButton.setTag("m.ini|Elsewhere");
    form.URLButton.onMouseMove({});
    form.URLButton.onMouseDown({});
    form.URLButton.onMouseUp({});
    EXPECT_EQ(Tip(), "First tip");
    EXPECT_EQ(form.Globals().CurrentScreen->ScreenPath(), "m.ini|Main");
    EXPECT_EQ(ui::ProgramPointer(), ui::PointerShape::Custom);
}

TEST_F(RoutingTest, TipPaneFocusGoesToTheFirstUserButtonOrStays) {
    test::ShowAndWait(form);
    QWidget* window = ui::detail::Access::impl(form).widget;
    QWidget* tips = ui::detail::Access::impl(form.TipsText).widget;
    QWidget* firstButton = ui::detail::Access::impl(form.UserButton(1)).widget;
    // The pane is given the focus, as a click on it does: the first user button takes it.
    form.TipsText.setFocus();
    ui::ProcessPendingEvents();
    EXPECT_EQ(window->focusWidget(), firstButton);

    ShowScreen(form, "m.ini|Plain");
    for (int i = 1; form.UserButton.exists(i); ++i)
        form.UserButton(i).setVisible(false);
    // No user button can take the focus: the pane keeps it, and no error is reported.
    form.TipsText.setFocus();
    ui::ProcessPendingEvents();
    EXPECT_EQ(window->focusWidget(), tips);
    EXPECT_NO_THROW(form.TipsText.onGotFocus());
    EXPECT_EQ(window->focusWidget(), tips);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(RoutingTest, AMoveThatChangesNothingRepaintsNothing) {
    test::ShowAndWait(form);
    // Settle on a button, then on the background; the same move again repaints nothing.
    const std::function<void()> moves[] = {
        [&] { Move(form.UserButton, 1); },
        [&] { Move(form.UserButtonCap, 1); },
        [&] { form.URLButtonCap.onMouseMove(ui::MouseEvent{.index = 1}); },
        [&] { form.GrFrame.onMouseMove({}); },
    };
    for (const auto& move : moves) {
        move();
        ui::ProcessPendingEvents();
        PaintCounter counter;
        move();
        move();
        ui::ProcessPendingEvents();
        EXPECT_EQ(counter.paints, 0);
    }
    // A move that changes the tip does repaint.
    PaintCounter counter;
    Move(form.UserButton, 2);
    ui::ProcessPendingEvents();
    EXPECT_GT(counter.paints, 0);
}

// The keyboard on the main window: the faces on show in screen order (user buttons from the
// top, the lowest being Button0, then the URL button).
class KeyboardTest : public RoutingTest {
protected:
    void SetUp() override {
        RoutingTest::SetUp();
        ConnectKeyboardRouting(form);
        test::ShowAndWait(form);
    }
    // The face that has the focus: "user k", "url" or "none".
    std::string Focused() const {
        for (int i = 1; i <= form.UserButton.upperBound(); ++i)
            if (form.UserButton(i).hasFocus())
                return "user " + std::to_string(i);
        return form.URLButton.hasFocus() ? "url" : "none";
    }
    std::vector<std::string> After(std::initializer_list<test::TestKey> keys) {
        std::vector<std::string> seen;
        for (test::TestKey key : keys) {
            test::KeyPress(form, key);
            seen.push_back(Focused());
        }
        return seen;
    }
};

TEST_F(KeyboardTest, TabAndTheArrowsMoveTheFocusInScreenOrderRoundTheEnds) {
    using K = test::TestKey;
    EXPECT_EQ(After({K::Tab, K::Tab, K::Down, K::Right, K::Tab, K::BackTab, K::Up, K::Left}),
              (std::vector<std::string>{"user 3", "user 2", "user 1", "url", "user 3", "url",
                                        "user 1", "user 2"}));
    // Faces take the focus from the keyboard only: they never take it from a click.
    EXPECT_TRUE(form.UserButton(1).tabStop());
}

TEST_F(KeyboardTest, ReturnAndSpaceActivateTheFocusedButtonAsAClickDoes) {
    using K = test::TestKey;
    for (K key : {K::Return, K::Space}) {
        ShowScreen(form, "m.ini|Main");
        form.UserButton(3).setFocus();
        After({K::Down, K::Down}); // One, the lowest button: SCREEN, Plain
        ASSERT_EQ(Focused(), "user 1");
        test::KeyPress(form, key);
        EXPECT_EQ(form.Globals().CurrentScreen->DefaultTextTip, ""); // Plain
        // On the new screen the focus starts at its first button.
        EXPECT_EQ(Focused(), "user 1");
    }
    // Escape without a Back button on show does nothing.
    test::KeyPress(form, K::Escape);
    EXPECT_EQ(form.Globals().CurrentScreen->DefaultTextTip, ""); // Plain
}

} // namespace
} // namespace qv
