/*
 * Checks what QVForm::Display does to the main window: it stacks the user buttons, fills the
 * standard button slots, places overlay pictures and sets the tip font. Each test writes a
 * definition, loads screens from it into the form's collection and displays them on the same
 * MainForm. Controls are kept and reused from one screen to the next, so several tests show two
 * screens in turn to see that nothing of the first stays visible.
 */
#include "platform/base/Error.h"
#include "screens/CObjStack.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "shell/MainForm.h"
#include "support/BmpFile.h"
#include "support/CollectionKeys.h"
#include "support/DefinitionDisc.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv {
namespace {

// A screen section with `buttons` user buttons and the given extra keys.
std::string ScreenSection(const std::string& name, int buttons, const std::string& keys = "") {
    // The extra keys must come before the button sections, because a key belongs to the section
    // opened last. For S with one button the text has [S], the extra keys and Button0=SB0, then
    // [SB0] with the title S 0.
    std::string text = "[" + name + "]\n" + keys;
    for (int i = 0; i < buttons; ++i)
        text += "Button" + std::to_string(i) + "=" + name + "B" + std::to_string(i) + "\n";
    for (int i = 0; i < buttons; ++i)
        text += "[" + name + "B" + std::to_string(i) + "]\nTitle=" + name + " " +
                std::to_string(i) + "\n";
    return text;
}

class DisplayTest : public testing::Test {
protected:
    QVForm& Load(const std::string& spec) {
        auto screen = std::make_unique<QVForm>();
        screen->Init(spec, "", form.Globals());
        // The reference is taken before the pointer is moved away. The collection then owns the
        // screen, and the reference holds as long as the screen stays in it.
        QVForm& s = *screen;
        form.Screens.add(spec, std::move(screen));
        return s;
    }

    test::DefinitionDisc disc;
    test::RecordingMessageBoxes boxes;
    // Members are destroyed in reverse order, so the form goes before the message recorder and the
    // disc folder declared above it.
    MainForm form;
};

TEST_F(DisplayTest, UserButtonsStackFromTheBottomCentredInTheFrame) {
    disc.write("s.ini", ScreenSection("S", 3));
    form.Globals().UserButtonBottom = 50;
    form.Globals().UserButtonSpacing = 50;
    form.UButtonFrame.move(0, 0, 3000, 900);
    // Button 0 is the pattern from which the others take their size; it is not one of the three
    // shown.
    form.UserButton(0).move(0, 0, 2000, 200);
    Load("s.ini|S").Display(form);

    // The first button sits lowest: 900 - 50 - 200 = 650, and each further one is 200 + 50 higher,
    // giving 400 and 150. Across, (3000 - 2000) / 2 = 500.
    const double tops[] = {650, 400, 150};
    for (int i = 1; i <= 3; ++i) {
        const ui::PictureBox& b = form.UserButton(i);
        EXPECT_EQ(b.top(), tops[i - 1]) << i;
        EXPECT_EQ(b.left(), 500) << i;
        EXPECT_TRUE(b.visible());
        EXPECT_EQ(b.tag(), "s.ini|SB" + std::to_string(i - 1));
        EXPECT_EQ(form.UserButtonCap(2 * i - 1).caption(), "S " + std::to_string(i - 1));
        // Face i owns captions 2i - 1 and 2i, the front text and its back copy, and both must lie
        // inside that face.
        EXPECT_EQ(form.UserButtonCap(2 * i - 1).container(), &b);
        EXPECT_EQ(form.UserButtonCap(2 * i).container(), &b);
        EXPECT_TRUE(form.UserButtonCap(2 * i).visible());
    }
}

TEST_F(DisplayTest, AScreenWithFewerButtonsReusesAndHidesTheRest) {
    disc.write("s.ini", ScreenSection("Five", 5) + ScreenSection("Three", 3));
    QVForm& five = Load("s.ini|Five");
    QVForm& three = Load("s.ini|Three");
    five.Display(form);
    // The address is kept to prove that the second screen uses the same control again and does not
    // build a new one.
    ui::PictureBox* first = &form.UserButton(1);
    three.Display(form);
    EXPECT_EQ(form.UserButton.upperBound(), 5);
    EXPECT_EQ(&form.UserButton(1), first);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(form.UserButton(i).visible(), i <= 3) << i;
    // The captions lie inside their face, so they go with it.
    EXPECT_EQ(form.UserButtonCap(9).container(), &form.UserButton(5));
    EXPECT_EQ(form.UserButton(3).tag(), "s.ini|ThreeB2");
}

TEST_F(DisplayTest, StandardButtonsTakeTheirSlotsAndTheOrderOfButtonsChanges) {
    disc.write("s.ini", ScreenSection("S", 1, "Help=H\nBack=K\nExit=E\nURL=U\n") +
                            "[H]\nTitle=Help\n[K]\nTitle=Back\n[E]\nTitle=Exit\n[U]\nTitle=Web\n");
    // These slots are not created by Display, so they are loaded here, each with its pair of
    // captions.
    for (int i = 1; i <= 3; ++i) {
        form.ControlButton.load(i);
        form.ControlButtonCap.load(2 * i - 1);
        form.ControlButtonCap.load(2 * i);
    }
    QVForm& s = Load("s.ini|S");
    s.Display(form);
    // The section lists Help, Back, Exit and URL, but after Display Back stands behind Exit. The
    // slots have an order of their own: 1 is Back, 2 is Help and 3 is Exit.
    EXPECT_EQ(test::KeysOf(s.Buttons),
              (std::vector<std::string>{"s.ini|SB0", "s.ini|H", "s.ini|E", "s.ini|K", "s.ini|U"}));
    EXPECT_EQ(form.ControlButton(1).tag(), "s.ini|K");
    EXPECT_EQ(form.ControlButton(2).tag(), "s.ini|H");
    EXPECT_EQ(form.ControlButton(3).tag(), "s.ini|E");
    EXPECT_EQ(form.ControlButtonCap(5).caption(), "Exit");
    EXPECT_EQ(form.URLButton.tag(), "s.ini|U");
    EXPECT_EQ(form.URLButtonCap(1).caption(), "Web");
    EXPECT_EQ(s.StdURL()->Owner(), &s);
    EXPECT_EQ(s.DisplayWindow(), &form);

    // Back is shown only while there is a screen to go back to.
    EXPECT_FALSE(form.ControlButton(1).visible());
    EXPECT_TRUE(form.ControlButton(2).visible());
    // Pushing alone changes nothing on the window; Back's visibility is worked out during Display,
    // hence the second call.
    form.Globals().ScreenHistory.Push("s.ini|S");
    s.Display(form);
    EXPECT_TRUE(form.ControlButton(1).visible());
    EXPECT_TRUE(form.ControlButtonCap(2).visible());
}

// There is a single URL slot, so a screen without such a button has to hide what the screen before
// it left there, caption included.
TEST_F(DisplayTest, AScreenWithoutAURLButtonHidesTheSlot) {
    disc.write("s.ini",
               ScreenSection("A", 1, "URL=U\n") + ScreenSection("B", 1) + "[U]\nTitle=Web\n");
    Load("s.ini|A").Display(form);
    EXPECT_TRUE(form.URLButton.visible());
    Load("s.ini|B").Display(form);
    EXPECT_FALSE(form.URLButton.visible());
    EXPECT_FALSE(form.URLButtonCap(1).visible());
}

TEST_F(DisplayTest, ScreenTipFontReplacesTheTipPaneFont) {
    // Button0 names a section that does not exist, which only gives a button with empty texts.
    disc.write("s.ini", ScreenSection("S", 0, "Button0=X\nDefaultTextTipFont=Arial|14\n"));
    form.TipsText.setText("kept");
    Load("s.ini|S").Display(form);
    EXPECT_EQ(form.TipsText.fontName(), "Arial");
    EXPECT_EQ(form.TipsText.fontSize(), 14);
    EXPECT_EQ(form.TipsText.text(), "kept");
}

TEST_F(DisplayTest, OverlaysArePlacedInPercentOfTheFreeRoom) {
    // Graphics frame 3000 x 1500 twips; the picture 40 x 20 pixels, 600 x 300 twips: free
    // room 2400 x 1200.
    test::WriteBmpFile((disc.folder() / "logo.bmp").string(), 40, 20,
                       [](int, int) { return ui::Rgb(9, 9, 9); });
    form.GrFrame.move(100, 100, 3000, 1500);
    struct Case {
        const char* spec;
        double left, top;
    };
    // A place is the percentage of the free room, so 50,50 gives 2400 * 0.5 = 1200 and 1200 * 0.5
    // = 600. A colon separates as well as a comma, and an omitted or negative number counts as 0.
    // There is no upper limit: 200 gives 4800, outside the frame.
    const Case cases[] = {
        {".\\logo.bmp", 0, 0},
        {".\\logo.bmp,50,50", 1200, 600},
        {".\\logo.bmp,100:100", 2400, 1200},
        {".\\logo.bmp,,50", 1200, 0},
        {".\\logo.bmp,-20,25", 0, 300},
        {".\\logo.bmp,200,0", 4800, 0},
        {"\".\\logo.bmp\",100,100", 2400, 1200},
    };
    std::string keys;
    for (std::size_t k = 0; k < std::size(cases); ++k)
        keys += "Bitmap" + std::to_string(k) + "=" + cases[k].spec + "\n";
    disc.write("s.ini", ScreenSection("S", 0, "Button0=Q\n" + keys));
    Load("s.ini|S").Display(form);
    // A picture that cannot be loaded raises a message box, so this must hold before any place is
    // compared. The first text is read only when the check fails, and then there is at least one.
    ASSERT_EQ(boxes.shown.size(), 0u) << boxes.shown[0].text;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const ui::PictureBox& pic = form.OverlayPic(static_cast<int>(k) + 1);
        EXPECT_TRUE(pic.visible()) << cases[k].spec;
        EXPECT_EQ(pic.width(), 600) << cases[k].spec;
        // Bitmap0 goes to overlay 1, hence the shift by one. The small tolerance allows for
        // rounding in the percentages.
        EXPECT_NEAR(pic.left(), cases[k].left, 0.01) << cases[k].spec;
        EXPECT_NEAR(pic.top(), cases[k].top, 0.01) << cases[k].spec;
    }
}

TEST_F(DisplayTest, SurplusOverlaysAreHiddenAndAMissingPictureIsReported) {
    // Neither bitmap is written to the disc, so each one brings up its own message. The overlay is
    // still made visible, and a screen with fewer pictures hides the ones left over.
    disc.write("s.ini", ScreenSection("Two", 0, "Bitmap0=.\\a.bmp\nBitmap1=.\\b.bmp\n") +
                            ScreenSection("One", 0, "Bitmap0=.\\a.bmp\n"));
    Load("s.ini|Two").Display(form);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(form.OverlayPic(2).visible());
    Load("s.ini|One").Display(form);
    EXPECT_TRUE(form.OverlayPic(1).visible());
    EXPECT_FALSE(form.OverlayPic(2).visible());
}

// A percentage has to fit a signed 16-bit number, at most 32767, so 40000 fails where 200 is
// accepted. Loading the screen works; the error comes only from Display, which is why Load stands
// outside the try block.
TEST_F(DisplayTest, OverlayPlaceBeyond16BitsIsAnOverflow) {
    disc.write("s.ini", ScreenSection("S", 0, "Bitmap0=.\\a.bmp,40000,0\n"));
    QVForm& s = Load("s.ini|S");
    try {
        s.Display(form);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrorNumber::Overflow);
    }
}

} // namespace
} // namespace qv
