/*
 * Lays out the main window with LayoutMainWindow and checks the resulting places, sizes and
 * pixels. The inputs are the background picture, the standard buttons that are present and the
 * titles on the screens' buttons, all of which must be in the form before the call. Places are in
 * twips, 15 to a pixel, and the background gives each pixel its own colour, so one pixel of a
 * frame tells which part of the picture it shows. Tests that need several layouts build a fresh
 * form for each, with at least one standard button, because a layout without any ends in an error.
 */
#include "platform/base/Error.h"
#include "platform/ui/Canvas.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "shell/LayoutMainWindow.h"
#include "shell/MainForm.h"
#include "support/BmpFile.h"
#include "support/DefinitionDisc.h"
#include "support/RecordingMessageBoxes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

// The background: 600 x 450 pixels, 9000 x 6750 twips, every pixel a colour of its own.
constexpr int BgWidth = 600, BgHeight = 450;
ui::Colour BackgroundAt(int x, int y) {
    // Red and green repeat after 256 pixels, and blue tells the repeats apart. Pixel (325, 431)
    // gives red 69, green 175 and blue 1 * 16 + 1 = 17. The colours stay distinct as long as y /
    // 256 is below 16.
    return ui::Rgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

// What a test varies; fields not named in its initialiser keep these defaults, which have all
// three standard buttons but no URL button.
struct Config {
    bool back{true}, help{true}, exit{true}, url{false}, showOS{true};
    std::vector<std::string> titles{"Install", "Read me"};
    std::string tipsBackground{"&HFFFFFF"};
    std::string background{".\\bg.bmp"};
};

class LayoutTest : public testing::Test {
protected:
    // Fills the fixture's own form and then lays it out. It adds a screen under a fixed key, so a
    // test that needs a second layout makes a second form.
    void LayOut(const Config& s) {
        // Written even when the test names another background, so that only the name decides
        // whether a picture is found.
        test::WriteBmpFile((disc.folder() / "bg.bmp").string(), BgWidth, BgHeight, BackgroundAt);
        // Index 0 is a filler that makes the indexes match the slots: 1 Back, 2 Help, 3 Exit.
        const bool present[4] = {false, s.back, s.help, s.exit};
        for (int i = 1; i <= 3; ++i)
            if (present[i])
                form.Globals().StdButtons[i] = std::make_shared<QVButton>();
        if (s.url)
            form.Globals().StdURLButton = std::make_shared<QVButton>();
        form.Globals().OSVersionText = "Linux 6.1 Build 0";
        form.BkgndBitmap = s.background;
        form.TextTipsBackground = s.tipsBackground;
        form.ShowOSType = s.showOS;
        auto screen = std::make_unique<QVForm>();
        int k = 0;
        for (const std::string& title : s.titles) {
            auto button = std::make_shared<QVButton>();
            button->SetTitle(title);
            // The running number keeps the keys apart ("s.ini|B0", "s.ini|B1"), whatever the
            // titles are.
            screen->Buttons.Add("s.ini|B" + std::to_string(k++), button);
        }
        // The form takes over the screen here, so its buttons have to be added before this line.
        form.Screens.Add("s.ini|S", std::move(screen));
        LayoutMainWindow(form);
    }

    test::DefinitionDisc disc;
    test::RecordingMessageBoxes boxes;
    MainForm form;
};

struct Rect {
    double left, top, width, height;
};
// Compares with a tolerance of 0.01 twips, since some places are fractions, such as 328.125.
void ExpectPlace(const ui::Control& c, Rect r, const char* what) {
    EXPECT_NEAR(c.left(), r.left, 0.01) << what;
    EXPECT_NEAR(c.top(), r.top, 0.01) << what;
    EXPECT_NEAR(c.width(), r.width, 0.01) << what;
    EXPECT_NEAR(c.height(), r.height, 0.01) << what;
}

TEST_F(LayoutTest, WindowTakesTheBackgroundAndTheRegionsFollowIt) {
    LayOut({});
    // 600 pixels of 15 twips make 9000, and 450 make 6750.
    EXPECT_EQ(form.width(), 9000);
    EXPECT_EQ(form.height(), 6750);
    // The regions share their edges: 4770 + 4230 reaches the right side at 9000, the upper frame
    // ends at 100 + 5400 = 5500 where the lower one starts, and that one ends at 5500 + 1250 =
    // 6750. The tip pane stops 50 twips short of the frames and of the bottom.
    ExpectPlace(form.UButtonFrame, {4770, 100, 4230, 5400}, "user-button frame");
    ExpectPlace(form.CButtonFrame, {4770, 5500, 4230, 1250}, "control-button frame");
    ExpectPlace(form.TipsText, {150, 5550, 4570, 1150}, "tip pane");
    ExpectPlace(form.GrFrame, {100, 100, 4670, 5350}, "graphics frame");
    EXPECT_EQ(boxes.shown.size(), 0u);
}

TEST_F(LayoutTest, FramesShowTheBackgroundTheyCover) {
    LayOut({});
    // Frame origins in pixels: (100, 100) twips is (7, 7); 4770 twips is 318; 5500 is 367.
    EXPECT_EQ(form.GrFrame.pixel(0, 0), BackgroundAt(7, 7));
    // The offset inside the frame adds to its origin, 7 + 50 = 57 and 7 + 40 = 47, so the picture
    // is shown unscaled.
    EXPECT_EQ(form.GrFrame.pixel(50, 40), BackgroundAt(57, 47));
    EXPECT_EQ(form.UButtonFrame.pixel(0, 0), BackgroundAt(318, 7));
    EXPECT_EQ(form.CButtonFrame.pixel(3, 2), BackgroundAt(321, 369));
}

TEST_F(LayoutTest, NoBackgroundKeepsTheDesignedSizeAndGrey) {
    LayOut({.background = ".\\missing.bmp"});
    // The designed size of the form stays, and the layout goes on after the one message.
    EXPECT_EQ(form.width(), 7620);
    EXPECT_EQ(form.height(), 5070);
    EXPECT_EQ(form.GrFrame.pixel(0, 0), ui::Rgb(192, 192, 192));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("Unable to load bitmap file"), std::string::npos);
}

TEST_F(LayoutTest, StandardButtonsAreCentredWithoutGapsAndTheLabelFollowsTheLast) {
    struct Case {
        const char* name;
        bool back, help, exit;
        std::vector<int> slots;
        std::vector<double> lefts;
        double width;
    };
    // Frame 4230 x 1250 twips: height round(416.67) = 417; widths min((4230 - 100n - 100) / n,
    // 1410); first left round((4230 - n w - 100 (n - 1)) / 2), 99.5 rounding to 100.
    const Case cases[] = {
        {"all three", true, true, true, {1, 2, 3}, {100, 1477, 2854}, 1277},
        {"Back and Exit", true, false, true, {1, 3}, {655, 2165}, 1410},
        {"only Help", false, true, false, {2}, {1410}, 1410},
    };
    // For three buttons the width is (4230 - 300 - 100) / 3 = 1276.67, so 1277, and the next left
    // is 100 + 1277 + 100 = 1477. For two the formula gives 1965, cut to 1410, and the first left
    // is (4230 - 2820 - 100) / 2 = 655. An absent button leaves no empty slot, but the neighbours
    // stay 100 apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::DefinitionDisc disc;
        // Hides the fixture's form: slots filled by one case must not be seen by the next.
        MainForm form;
        form.ShowOSType = true;
        const bool present[4] = {false, c.back, c.help, c.exit};
        for (int i = 1; i <= 3; ++i)
            if (present[i])
                form.Globals().StdButtons[i] = std::make_shared<QVButton>();
        test::WriteBmpFile((disc.folder() / "bg.bmp").string(), BgWidth, BgHeight, BackgroundAt);
        form.BkgndBitmap = ".\\bg.bmp";
        LayoutMainWindow(form);

        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(form.ControlButton.exists(i), present[i]) << i;
        for (std::size_t k = 0; k < c.slots.size(); ++k) {
            const ui::PictureBox& b = form.ControlButton(c.slots[k]);
            // The top is worked out from 375, the designed button height, and not from the new
            // 417: 875 * 3 / 8 = 328.125.
            ExpectPlace(b, {c.lefts[k], (1250 - 375) * 3.0 / 8, c.width, 417}, "button");
            // Slot i owns the captions 2i - 1 and 2i, so slot 3 has 5 and 6. They must sit in the
            // button itself, not in the frame.
            EXPECT_EQ(form.ControlButtonCap(2 * c.slots[k] - 1).container(), &b);
            EXPECT_EQ(form.ControlButtonCap(2 * c.slots[k]).container(), &b);
        }
        EXPECT_EQ(form.UpCntlPic.scaleWidth(), ui::TwipsToPixels(c.width));
        const double lastRight = c.lefts.back() + c.width;
        // The label ends where the last button ends. With all three that is 2854 + 1277 = 4131, so
        // it starts at 756; with Help alone it starts at 2820 - 3375 = -555, left of the frame's
        // edge.
        ExpectPlace(form.OSVersionLabel, {lastRight - 3375, 1250 - 255, 3375, 255}, "OS label");
        EXPECT_TRUE(form.OSVersionLabel.visible());
    }
}

TEST_F(LayoutTest, NoStandardButtonIsADivisionByZero) {
    try {
        // The button width is divided by the number of standard buttons, which is 0 here.
        LayOut({.back = false, .help = false, .exit = false});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::DivisionByZero);
        EXPECT_FALSE(e.Description().empty());
    }
}

TEST_F(LayoutTest, OSLabelShowsTheVersionTextOrStaysHiddenWhereItWas) {
    LayOut({});
    EXPECT_EQ(form.OSVersionLabel.caption(), "Linux 6.1 Build 0");
    test::DefinitionDisc other;
    MainForm hidden;
    hidden.Globals().StdButtons[3] = std::make_shared<QVButton>();
    // Read before the layout, because the test is that a hidden label is not moved at all.
    const double left = hidden.OSVersionLabel.left(), top = hidden.OSVersionLabel.top();
    hidden.ShowOSType = false;
    LayoutMainWindow(hidden);
    EXPECT_FALSE(hidden.OSVersionLabel.visible());
    EXPECT_EQ(hidden.OSVersionLabel.left(), left);
    EXPECT_EQ(hidden.OSVersionLabel.top(), top);
}

TEST_F(LayoutTest, UserButtonsAreAsWideAsTheWidestTitlePlus200ButNoWiderThanTheFrame) {
    LayOut({.titles = {"A", "A much longer title", "Mid"}});
    // Measured in the caption's font, then turned into twips, as the layout does before it adds
    // 200.
    const int widest =
        ui::TextWidthPixels(form.UserButtonCap(0), "A much longer title") * ui::TwipsPerPixel;
    EXPECT_EQ(form.UserButton(0).width(), widest + 200);
    EXPECT_EQ(form.UserButton(0).height(), 495);
    EXPECT_EQ(form.UpPic.scaleWidth(), ui::TwipsToPixels(widest + 200));
    EXPECT_EQ(form.DownPic.scaleHeight(), ui::TwipsToPixels(495));

    // A title wider than the frame; one wider than 16 bits of twips is an overflow.
    for (auto [letters, overflow] : {std::pair{100, false}, {400, true}}) {
        test::DefinitionDisc other;
        MainForm wide;
        wide.Globals().StdButtons[2] = std::make_shared<QVButton>();
        auto screen = std::make_unique<QVForm>();
        auto button = std::make_shared<QVButton>();
        button->SetTitle(std::string(letters, 'W'));
        screen->Buttons.Add("s.ini|B", button);
        wide.Screens.Add("s.ini|S", std::move(screen));
        // 400 letters must measure more than 32767 twips, while 100 must be wider than the frame
        // and still fit into 16 bits.
        if (overflow) {
            try {
                LayoutMainWindow(wide);
                ADD_FAILURE() << "no overflow";
            } catch (const Error& e) {
                EXPECT_EQ(e.Number(), ErrorNumber::Overflow);
            }
        } else {
            LayoutMainWindow(wide);
            // The limit is put on the width of the title, rounded to whole twips, and the 200 are
            // added after that.
            EXPECT_EQ(wide.UserButton(0).width(),
                      std::nearbyint(wide.UButtonFrame.scaleWidth()) + 200);
        }
    }
}

// Many screens, most titles shared and more distinct ones than a font keeps widths for: the
// widest title of all of them, which only the last screen has, sets the width.
TEST_F(LayoutTest, UserButtonsFollowTheWidestTitleOfAllScreens) {
    const std::string widestTitle = "Install everything now";
    form.Globals().StdButtons[3] = std::make_shared<QVButton>();
    const auto shared = std::make_shared<QVButton>();
    shared->SetTitle("Back to the start");
    // The widest title comes last, at s = 699, so a search that stopped early or lost widths it
    // had already measured would give a smaller button.
    for (int s = 0; s < 700; ++s) {
        auto screen = std::make_unique<QVForm>();
        auto own = std::make_shared<QVButton>();
        own->SetTitle(s == 699 ? widestTitle : "Screen " + std::to_string(s));
        screen->Buttons.Add("s.ini|Own" + std::to_string(s), own);
        screen->Buttons.Add("s.ini|Shared", shared);
        form.Screens.Add("s.ini|S" + std::to_string(s), std::move(screen));
    }
    LayoutMainWindow(form);
    const ui::Label& caption = form.UserButtonCap(0);
    // Makes sure the title meant to be widest really beats the shared one in this font; otherwise
    // the check below would prove nothing.
    ASSERT_GT(ui::TextWidthPixels(caption, widestTitle),
              ui::TextWidthPixels(caption, shared->Title()));
    EXPECT_EQ(form.UserButton(0).width(),
              ui::TextWidthPixels(caption, widestTitle) * ui::TwipsPerPixel + 200);
}

TEST_F(LayoutTest, URLButtonSitsOnTheFrameBottomOnlyWhenThereIsAGlobalOne) {
    LayOut({.url = false});
    ExpectPlace(form.URLButton, {240, 240, 2175, 290}, "designed place");

    test::DefinitionDisc other;
    MainForm withURL;
    withURL.Globals().StdButtons[3] = std::make_shared<QVButton>();
    withURL.Globals().StdURLButton = std::make_shared<QVButton>();
    test::WriteBmpFile((other.folder() / "bg.bmp").string(), BgWidth, BgHeight, BackgroundAt);
    withURL.BkgndBitmap = ".\\bg.bmp";
    LayoutMainWindow(withURL);
    // The button starts 100 twips inside the frame, 4770 + 100 = 4870, and runs to the right edge,
    // 4870 + 4130 = 9000. Its bottom is the frame's: 5500 + 1250 - 290 = 6460.
    ExpectPlace(withURL.URLButton, {4870, 6460, 4130, 290}, "on the frame");
    // 4870 and 6460 twips are pixels 325 and 431 of the background.
    EXPECT_EQ(withURL.URLButton.pixel(0, 0), BackgroundAt(325, 431));
    for (int i = 0; i <= 1; ++i)
        ExpectPlace(withURL.URLButtonCap(i), {0, (290 - 375) / 2.0, 4130, 290}, "caption");
}

// The URL button lies in front of the frame's bottom edge, where the OS version label is: it
// shows the label behind it, and elsewhere the background, as without the label.
TEST_F(LayoutTest, TheURLButtonShowsTheOSLabelBehindIt) {
    for (const bool showOS : {true, false}) {
        SCOPED_TRACE(showOS ? "label shown" : "label hidden");
        test::DefinitionDisc folder;
        MainForm window;
        // The single Exit button spans 1410 to 2820 in its frame, which puts the label at -555.
        window.Globals().StdButtons[3] = std::make_shared<QVButton>();
        window.Globals().StdURLButton = std::make_shared<QVButton>();
        window.Globals().OSVersionText = "Linux 6.1 Build 0";
        window.ShowOSType = showOS;
        test::WriteBmpFile((folder.folder() / "bg.bmp").string(), BgWidth, BgHeight, BackgroundAt);
        window.BkgndBitmap = ".\\bg.bmp";
        LayoutMainWindow(window);
        const ui::PictureBox& url = window.URLButton;
        const ui::Label& label = window.OSVersionLabel;
        // The label's place in the URL button's pixels.
        const double labelLeft = window.CButtonFrame.left() + label.left() - url.left();
        // Goes from frame to window to URL button. The left is 4770 - 555 - 4870 = -655, so the
        // label covers the button up to 2720; the top is 5500 + 995 - 6460 = 35, and it reaches
        // down to 290, the button's lower edge.
        const double labelTop = window.CButtonFrame.top() + label.top() - url.top();
        // Whole pixels only: the last, partly covered column and row are blends.
        const int width = static_cast<int>(url.width() / ui::TwipsPerPixel);
        // 290 twips are 19.33 pixels, so 19 rows are compared, and 275 columns out of 275.33.
        const int height = static_cast<int>(url.height() / ui::TwipsPerPixel);
        int differing = 0, outsideTheLabel = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rounded to the nearest pixel, as the background is placed: 4870 / 15 = 324.67
                // gives 325.
                const int bgX = static_cast<int>(std::lround(url.left() / ui::TwipsPerPixel)) + x;
                const int bgY = static_cast<int>(std::lround(url.top() / ui::TwipsPerPixel)) + y;
                if (url.pixel(x, y) == BackgroundAt(bgX, bgY))
                    continue;
                ++differing;
                const double tx = x * ui::TwipsPerPixel, ty = y * ui::TwipsPerPixel;
                if (tx < labelLeft || tx >= labelLeft + label.width() || ty < labelTop ||
                    ty >= labelTop + label.height())
                    ++outsideTheLabel;
            }
        // Some differing pixels are enough, because the label is transparent and only its letters
        // cover the background. With the label hidden there must be none.
        EXPECT_EQ(differing > 0, showOS);
        EXPECT_EQ(outsideTheLabel, 0);
    }
}

TEST_F(LayoutTest, TipPaneColourIsReadAsANumber) {
    struct Case {
        const char* text;
        ui::Colour colour;
    };
    // The lowest byte is red, so &H0000FF and 255 are both red, and 65280 = 255 * 256 is green.
    // Leading blanks and trailing text are ignored, and text without a number counts as 0, which
    // is black.
    const Case cases[] = {
        {"&HFFFFFF", ui::Rgb(255, 255, 255)}, {"&H0000FF", ui::Rgb(255, 0, 0)},
        {"255", ui::Rgb(255, 0, 0)},          {"  65280 trailing", ui::Rgb(0, 255, 0)},
        {"blue", ui::Rgb(0, 0, 0)},           {"", ui::Rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        test::DefinitionDisc disc;
        MainForm form;
        // One standard button is needed for the layout to get through at all.
        form.Globals().StdButtons[1] = std::make_shared<QVButton>();
        form.TextTipsBackground = c.text;
        LayoutMainWindow(form);
        EXPECT_EQ(form.TipsText.backColour(), c.colour) << c.text;
    }
}

} // namespace
} // namespace qv
