#include "platform/ui/Control.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Events.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Window.h"
#include "services/QVUniqueUtils.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv::ui {
namespace {

using test::Button;

// A window of 300 x 200 pixels with two pictures side by side and a caption label on the
// first; every pointer event is written down as "<control><kind><index>".
class PointerRouting : public testing::Test {
protected:
    void SetUp() override {
        window.setScaleMode(ScaleMode::Pixels);
        window.move(0, 0, 4500, 3000);
        left.move(0, 0, 100, 100);
        right.move(150, 0, 100, 100);
        caps(0).move(10, 10, 50, 20);
        caps(0).setContainer(left);
        left.setScaleMode(ScaleMode::Pixels);
        caps(0).move(10, 10, 50, 20);
        record(left, "L");
        record(right, "R");
        caps.onMouseDown = [this](const MouseEvent& e) { add("C", "down", e); };
        caps.onMouseUp = [this](const MouseEvent& e) { add("C", "up", e); };
        window.onMouseMove = [this](const MouseEvent& e) { add("W", "move", e); };
        test::ShowAndWait(window);
    }
    void record(Control& c, const std::string& name) {
        c.onMouseDown = [this, name](const MouseEvent& e) { add(name, "down", e); };
        c.onMouseUp = [this, name](const MouseEvent& e) { add(name, "up", e); };
        c.onMouseMove = [this, name](const MouseEvent& e) { add(name, "move", e); };
        c.onClick = [this, name](const MouseEvent& e) { add(name, "click", e); };
    }
    void add(const std::string& name, const std::string& kind, const MouseEvent& e) {
        events.push_back(name + kind + std::to_string(e.index));
        buttons.push_back(e.button);
    }

    Window window{WindowStyle{.border = false}};
    PictureBox left{window};
    PictureBox right{window};
    ControlArray<Label> caps{window};
    std::vector<std::string> events;
    std::vector<MouseButton> buttons;
};

// A handler that processes events runs the handlers of those events inside itself.
TEST_F(PointerRouting, HandlersCountThemselvesOneInsideAnother) {
    EXPECT_EQ(RunningHandlerCount(), 0);
    std::vector<int> counts;
    right.onMouseDown = [&](const MouseEvent&) { counts.push_back(RunningHandlerCount()); };
    left.onMouseDown = [&](const MouseEvent&) {
        counts.push_back(RunningHandlerCount());
        test::PointerPress(window, 200, 50);
        ProcessPendingEvents();
    };
    test::PointerPress(window, 50, 50);
    test::PointerRelease(window, 50, 50);
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(RunningHandlerCount(), 0);
}

TEST_F(PointerRouting, ReleaseGoesToTheControlThatGotThePress) {
    test::PointerPress(window, 50, 50);
    test::PointerMove(window, 200, 50);
    test::PointerRelease(window, 200, 50);
    // The move while the button is held and the release both go to the left picture; no
    // click, because the release was not over it. Then the picture under the pointer learns
    // where the pointer is.
    EXPECT_EQ(events, (std::vector<std::string>{"Ldown-1", "Lmove-1", "Lup-1", "Rmove-1"}));
}

TEST_F(PointerRouting, ClickFollowsAReleaseOverTheControl) {
    test::PointerPress(window, 180, 50);
    test::PointerRelease(window, 180, 50);
    EXPECT_EQ(events, (std::vector<std::string>{"Rdown-1", "Rup-1", "Rclick-1"}));
}

TEST_F(PointerRouting, AnyMouseButtonPressesAndReleases) {
    for (Button b : {Button::Right, Button::Middle}) {
        events.clear();
        buttons.clear();
        test::PointerPress(window, 50, 50, b);
        test::PointerRelease(window, 50, 50, b);
        EXPECT_EQ(events, (std::vector<std::string>{"Ldown-1", "Lup-1"}));
        const MouseButton expected = b == Button::Right ? MouseButton::Right : MouseButton::Middle;
        EXPECT_EQ(buttons, (std::vector<MouseButton>{expected, expected}));
    }
}

TEST_F(PointerRouting, ACaptionLabelRaisesItsOwnEventsWithItsIndex) {
    test::PointerPress(window, 20, 15);
    test::PointerRelease(window, 20, 15);
    EXPECT_EQ(events, (std::vector<std::string>{"Cdown0", "Cup0"}));
}

TEST_F(PointerRouting, MovesReachTheControlUnderThePointer) {
    test::PointerMove(window, 50, 50);
    test::PointerMove(window, 200, 50);
    test::PointerMove(window, 280, 150);
    EXPECT_EQ(events, (std::vector<std::string>{"Lmove-1", "Rmove-1", "Wmove-1"}));
}

TEST_F(PointerRouting, HiddenControlsRaiseNothing) {
    left.setVisible(false);
    test::PointerPress(window, 50, 50);
    test::PointerRelease(window, 50, 50);
    EXPECT_TRUE(events.empty() || events.front().starts_with("W"));
}

// A key reaches the handler of the control that has the focus, with the control's index
// and the shift state, else the window's: a control without a handler leaves it to its
// container.
TEST_F(PointerRouting, KeysReachTheFocusedControlOrTheWindow) {
    std::vector<std::string> keys;
    const auto record = [&keys](const std::string& name) {
        return [&keys, name](const KeyEvent& e) {
            keys.push_back(name + std::to_string(static_cast<int>(e.key)) +
                           ((e.shift & ShiftState::Shift) ? "s" : "") + std::to_string(e.index));
        };
    };
    window.onKeyDown = record("W");
    left.onKeyDown = record("L");
    left.setTabStop(true);
    right.setTabStop(true);
    EXPECT_TRUE(left.tabStop());
    test::KeyPress(window, test::TestKey::Return);
    left.setFocus();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return left.hasFocus(); }));
    EXPECT_FALSE(right.hasFocus());
    test::KeyPress(window, test::TestKey::BackTab);
    test::KeyPress(window, test::TestKey::Down);
    right.setFocus();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return right.hasFocus(); }));
    test::KeyPress(window, test::TestKey::Escape);
    EXPECT_EQ(keys, (std::vector<std::string>{"W2-1", "L1s-1", "L8-1", "W4-1"}));
}

TEST(FontSpecOnControls, AppliedAndReadBack) {
    Window window;
    Label a(window);
    ApplyFontSpec(a, "Arial|12|- 1|0|0|0");
    EXPECT_EQ(a.fontName(), "Arial");
    EXPECT_DOUBLE_EQ(a.fontSize(), 12);
    EXPECT_TRUE(a.fontBold());
    EXPECT_FALSE(a.fontItalic());
    EXPECT_EQ(GetFontSpec(a), "Arial|12|-1|0|0|0|0");

    ApplyFontSpec(a, "Times New Roman|8.25|0|-1|-1|-1|&HFF");
    EXPECT_EQ(GetFontSpec(a), "Times New Roman|8.25|0|-1|-1|-1|255");

    // Copying a spec from one control to another copies all seven properties.
    PictureBox b(window);
    ApplyFontSpec(b, GetFontSpec(a));
    EXPECT_EQ(GetFontSpec(b), GetFontSpec(a));
    // A size the control refuses is skipped; the rest still applies.
    ApplyFontSpec(b, "Arial|0|-1");
    EXPECT_EQ(b.fontName(), "Arial");
    EXPECT_DOUBLE_EQ(b.fontSize(), 8.25);
    EXPECT_TRUE(b.fontBold());
}

} // namespace
} // namespace qv::ui
