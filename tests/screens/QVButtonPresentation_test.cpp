/*
 * Checks what a QVButton does to the controls it is shown on: the place, text, font and colour of
 * its two caption labels, the picture on its face, and the reactions to the mouse. Display binds
 * the button to a face and its labels and stores the caption's resting place, so it has to run
 * before the mouse, visibility and hit tests. Push buttons answer to pressing and RollOver buttons
 * to the pointer passing over, each ignoring the other's events.
 */
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Window.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "services/QVUniqueUtils.h"
#include "support/DefinitionDisc.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr ui::Colour UpColour = ui::Rgb(10, 20, 30), DownColour = ui::Rgb(200, 100, 50);

// A face of 100 x 33 pixels with its two caption labels, and the up and down pictures.
struct Slot {
    // The order of these members matters: each control is built inside one declared above it, so
    // the window comes first and the face before its labels.
    ui::Window window;
    ui::PictureBox face{window};
    ui::Label front{face};
    ui::Label back{face};
    ui::PictureBox up{window};
    ui::PictureBox down{window};

    // Sizes are given in twips, 15 to a pixel here: 1500 twips are 100 pixels and 33 * 15 are 33
    // pixels. Only the label height varies, because it decides where the caption is centred.
    explicit Slot(int labelPixels = 16) {
        face.move(0, 0, 1500, 33 * 15);
        front.move(0, 0, 1500, labelPixels * 15);
        back.move(0, 0, 1500, labelPixels * 15);
        // Two plain colours are enough to tell from a single pixel of the face which picture it
        // shows.
        for (auto [pic, colour] : {std::pair{&up, UpColour}, {&down, DownColour}}) {
            pic->move(0, 0, 1500, 33 * 15);
            pic->setBackColour(colour);
        }
    }
};

std::shared_ptr<QVButton> MakeButton(test::DefinitionDisc& disc, const char* type,
                                     const std::string& keys = "") {
    // Extra keys land in the same section because they follow its last line; each must bring its
    // own line end.
    disc.write("b.ini", "[Btn]\nTitle=Install\nToolTip=Pop-up\n" + keys);
    auto button = std::make_shared<QVButton>();
    button->Init("b.ini|Btn", type, QVGlobals{});
    return button;
}

void Show(QVButton& b, Slot& s, bool withFaces = true) {
    // Without faces both pictures are passed as null, and the face then keeps what it already
    // shows.
    b.Display(s.face, s.front, s.back, withFaces ? &s.up : nullptr, withFaces ? &s.down : nullptr);
}

// The free height is halved and a half goes to the even number: (33 - 16) / 2 = 8.5 gives 8, while
// (33 - 15) / 2 = 9 is exact. Rounding halves up would give 9 in both cases.
TEST(QVButtonPresentationTest, CaptionIsCentredVerticallyWithEvenRounding) {
    for (auto [label, capTop] : {std::pair{16, 8}, {15, 9}}) {
        test::DefinitionDisc disc;
        auto b = MakeButton(disc, "Button");
        Slot s(label);
        Show(*b, s);
        EXPECT_EQ(b->CapTop(), capTop) << label;
        EXPECT_EQ(b->CapLeft(), 0);
        // Display switches the face to pixels, so the label places and the width of 100 below are
        // pixels although the slot was laid out in twips.
        EXPECT_EQ(s.face.scaleMode(), ui::ScaleMode::Pixels);
        EXPECT_EQ(s.front.left(), 0);
        EXPECT_EQ(s.front.top(), capTop);
        // The back copy lies one pixel to the right of and below the front caption, like a shadow.
        EXPECT_EQ(s.back.left(), 1);
        EXPECT_EQ(s.back.top(), capTop + 1);
        EXPECT_EQ(s.front.width(), 100);
    }
}

TEST(QVButtonPresentationTest, DisplayBindsEveryControlToTheButton) {
    test::DefinitionDisc disc;
    auto b = MakeButton(disc, "Button");
    Slot s;
    // Any colour but white will do here; it shows that Display itself sets the white.
    s.back.setTextColour(ui::Rgb(1, 2, 3));
    Show(*b, s);
    for (const ui::Control* c :
         std::initializer_list<const ui::Control*>{&s.face, &s.front, &s.back}) {
        EXPECT_EQ(c->tag(), "b.ini|Btn");
        EXPECT_EQ(c->toolTipText(), "Pop-up");
    }
    EXPECT_EQ(s.front.caption(), "Install");
    EXPECT_EQ(s.back.caption(), "Install");
    EXPECT_EQ(s.back.textColour(), ui::Rgb(255, 255, 255));
    EXPECT_EQ(s.face.pixel(5, 5), UpColour);
}

TEST(QVButtonPresentationTest, ButtonFontOverridesTheScreenFontButBackStaysWhite) {
    test::DefinitionDisc disc;
    // The third field, -1, turns bold on, and the last is the colour with red in the lowest byte:
    // 255 is pure red, and the 65280 of the screen font below is pure green.
    auto b = MakeButton(disc, "Button", "Font=Arial|12|-1|0|0|0|255\n");
    Slot s;
    ApplyFontSpec(s.front, "Times New Roman|9|0|0|0|0|65280");
    ApplyFontSpec(s.back, "Times New Roman|9|0|0|0|0|65280");
    Show(*b, s);
    EXPECT_EQ(s.front.fontName(), "Arial");
    EXPECT_EQ(s.back.fontName(), "Arial");
    EXPECT_TRUE(s.front.fontBold());
    EXPECT_EQ(s.front.textColour(), ui::Rgb(255, 0, 0));
    EXPECT_EQ(s.back.textColour(), ui::Rgb(255, 255, 255));
}

TEST(QVButtonPresentationTest, PressMovesRelativelyAndReleaseRestoresTheStoredPlaces) {
    test::DefinitionDisc disc;
    auto b = MakeButton(disc, "Button");
    Slot s;
    Show(*b, s);
    b->Mouse_Down();
    EXPECT_EQ(s.face.pixel(5, 5), DownColour);
    EXPECT_EQ(s.front.left(), 1);
    EXPECT_EQ(s.front.top(), 9);
    // A second press without a release moves the captions another pixel from where they are, so
    // front reaches 2 and the back copy's top goes from 9 to 11. The release does not undo steps;
    // it puts back the stored places, so it is right after any number of presses.
    b->Mouse_Down();
    EXPECT_EQ(s.front.left(), 2);
    EXPECT_EQ(s.back.top(), 11);
    b->Mouse_Up();
    EXPECT_EQ(s.face.pixel(5, 5), UpColour);
    EXPECT_EQ(s.front.left(), 0);
    EXPECT_EQ(s.front.top(), 8);
    EXPECT_EQ(s.back.left(), 1);
    EXPECT_EQ(s.back.top(), 9);

    // Displaying a pressed button shows it up again.
    b->Mouse_Down();
    Show(*b, s);
    EXPECT_EQ(s.face.pixel(5, 5), UpColour);
    EXPECT_EQ(s.front.top(), 8);
}

TEST(QVButtonPresentationTest, EachTypeIgnoresTheOtherTypesEvents) {
    test::DefinitionDisc disc;
    auto push = MakeButton(disc, "Button");
    Slot ps;
    Show(*push, ps);
    push->Mouse_Move(true);
    EXPECT_FALSE(ps.front.fontUnderline());
    EXPECT_FALSE(push->WasOver());

    auto roll = MakeButton(disc, "RollOver");
    Slot rs;
    // A colour that neither picture uses shows that the face was left alone.
    rs.face.setBackColour(ui::Rgb(7, 7, 7));
    Show(*roll, rs, false);
    EXPECT_EQ(rs.face.pixel(5, 5), ui::Rgb(7, 7, 7)); // no face picture of its own
    roll->Mouse_Down();
    EXPECT_EQ(rs.front.top(), roll->CapTop());
    roll->Mouse_Up();
    EXPECT_EQ(rs.front.left(), 0);
}

// The underline changes only when the pointer enters or leaves, and WasOver keeps which side it
// was on last. Display does not reset it, so a move inside after a new display counts as no
// change.
TEST(QVButtonPresentationTest, RolloverUnderlineIsGuardedByWasOver) {
    test::DefinitionDisc disc;
    auto roll = MakeButton(disc, "RollOver");
    Slot s;
    Show(*roll, s, false);
    roll->Mouse_Move(true);
    EXPECT_TRUE(s.front.fontUnderline());
    EXPECT_TRUE(s.back.fontUnderline());
    EXPECT_TRUE(roll->WasOver());

    // Shown again under the pointer: the screen font clears the underline, and it stays off
    // until the pointer has left and come back.
    ApplyFontSpec(s.front, "Arial|10|0|0|0|0");
    ApplyFontSpec(s.back, "Arial|10|0|0|0|0");
    Show(*roll, s, false);
    roll->Mouse_Move(true);
    EXPECT_FALSE(s.front.fontUnderline());
    roll->Mouse_Move(false);
    EXPECT_FALSE(roll->WasOver());
    roll->Mouse_Move(true);
    EXPECT_TRUE(s.front.fontUnderline());
    roll->Mouse_Move(false);
    EXPECT_FALSE(s.front.fontUnderline());
    EXPECT_FALSE(s.back.fontUnderline());
}

TEST(QVButtonPresentationTest, VisibleAndEnabled) {
    test::DefinitionDisc disc;
    auto b = MakeButton(disc, "Button");
    Slot s;
    Show(*b, s);
    b->SetVisible(false);
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(s.front.visible());
    EXPECT_FALSE(s.back.visible());
    b->SetVisible(true);
    EXPECT_TRUE(b->Visible());
    // Disabling leaves the front caption in place but disabled, and enabling brings the back copy
    // back.
    b->SetEnabled(false);
    EXPECT_FALSE(s.face.enabled());
    EXPECT_FALSE(s.front.enabled());
    EXPECT_TRUE(s.front.visible());
    EXPECT_FALSE(s.back.visible()); // no white back copy on a disabled caption
    b->SetEnabled(true);
    EXPECT_TRUE(s.back.visible());
}

TEST(QVButtonPresentationTest, UnderMouseCountsBothEdges) {
    test::DefinitionDisc disc;
    auto b = MakeButton(disc, "Button");
    Slot s;
    // The face spans 300 to 1800 across and 150 to 645 down, in the window's twips. Both end
    // points still count as inside, so the point 1800, 645 hits and 1800.1 misses.
    s.face.move(300, 150, 1500, 495);
    Show(*b, s);
    struct Case {
        double x, y;
        bool inside;
    };
    for (const Case& c : {Case{300, 150, true},
                          {1800, 645, true},
                          {1000, 400, true},
                          {299.9, 400, false},
                          {1800.1, 400, false},
                          {1000, 645.5, false}})
        EXPECT_EQ(b->UnderMouse(c.x, c.y), c.inside) << c.x << "," << c.y;
}

} // namespace
} // namespace qv
