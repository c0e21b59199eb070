#include "support/UiDriver.h"
#include "targets/LoadingDBox.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>

namespace qv {
namespace {

using ui::Rgb;

TEST(LoadingDBox, LoadsWithSpeed200AndNoText) {
    LoadingDBox box;
    EXPECT_EQ(box.Speed(), 200);
    EXPECT_EQ(box.Label(), "");
    EXPECT_FALSE(box.StatusLabel(0).visible());
    EXPECT_FALSE(box.StatusLabel(1).visible());
    EXPECT_EQ(box.FrameIndex(), 0);
    box.SetSpeed(50);
    EXPECT_EQ(box.Speed(), 50);
}

TEST(LoadingDBox, EmptyLabelSizesTheDialogToTheFramePlusMargins) {
    LoadingDBox box;
    const double left = box.left(), top = box.top();
    box.SetLabel("");
    EXPECT_DOUBLE_EQ(box.width(), 1100);
    EXPECT_DOUBLE_EQ(box.height(), 1100);
    EXPECT_DOUBLE_EQ(box.left(), left);
    EXPECT_DOUBLE_EQ(box.top(), top);
}

TEST(LoadingDBox, LongLabelWidensTheDialogAndPlacesBothLabels) {
    LoadingDBox box;
    const double left = box.left(), top = box.top();
    const std::string text = "Please wait while the installer is being prepared...";
    box.SetLabel(text);
    const double tw = box.textWidth(text), th = box.textHeight(text);
    ASSERT_GT(tw + 70, 960);
    EXPECT_EQ(box.Label(), text);
    EXPECT_EQ(box.StatusLabel(1).caption(), text);
    EXPECT_TRUE(box.StatusLabel(0).visible());
    EXPECT_TRUE(box.StatusLabel(1).visible());
    EXPECT_DOUBLE_EQ(box.width(), ui::RoundEven(tw + 210));
    EXPECT_DOUBLE_EQ(box.height(), ui::RoundEven(std::max(th + 70, 960.0) + 140));
    EXPECT_DOUBLE_EQ(box.left(), left);
    EXPECT_DOUBLE_EQ(box.top(), top);

    const ui::Label& black = box.StatusLabel(0);
    const ui::Label& yellow = box.StatusLabel(1);
    const int h = ui::RoundEven(th);
    EXPECT_DOUBLE_EQ(black.left(), 70);
    EXPECT_DOUBLE_EQ(black.top(), (box.scaleHeight() - h) / 2);
    EXPECT_DOUBLE_EQ(black.width(), box.scaleWidth() - 140);
    EXPECT_DOUBLE_EQ(black.height(), h);
    EXPECT_DOUBLE_EQ(yellow.left(), black.left() + 30);
    EXPECT_DOUBLE_EQ(yellow.top(), black.top() + 30);
    EXPECT_DOUBLE_EQ(yellow.width(), black.width());
    EXPECT_EQ(black.textColour(), Rgb(0, 0, 0));
    EXPECT_EQ(yellow.textColour(), Rgb(255, 255, 0));
    EXPECT_EQ(black.fontName(), "Arial");
    EXPECT_DOUBLE_EQ(black.fontSize(), 12);
    EXPECT_TRUE(black.fontBold());

    // Running the layout again changes nothing.
    box.Form_Resize();
    EXPECT_DOUBLE_EQ(box.width(), ui::RoundEven(tw + 210));
    EXPECT_DOUBLE_EQ(black.top(), (box.scaleHeight() - h) / 2);
}

TEST(LoadingDBox, PaintsATealPanelInsideAWhiteMargin) {
    LoadingDBox box;
    // 1100 twips: 73 pixels; the margin of 70 twips ends at pixel 5.
    EXPECT_EQ(box.pixel(2, 2), Rgb(255, 255, 255));
    EXPECT_EQ(box.pixel(6, 6), Rgb(0, 128, 128));
    EXPECT_EQ(box.pixel(66, 66), Rgb(0, 128, 128));
    EXPECT_EQ(box.pixel(71, 71), Rgb(255, 255, 255));
}

TEST(LoadingDBox, FramesAreSixtyFourPixelDiscsOnTealInSixteenColours) {
    const std::set<ui::Colour> palette = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
        Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    LoadingDBox box;
    std::set<std::string> distinct;
    for (int i = 0; i < 4; ++i) {
        const ui::Picture& frame = box.Pic(i).picture();
        ASSERT_EQ(frame.width(), 64);
        ASSERT_EQ(frame.height(), 64);
        EXPECT_DOUBLE_EQ(box.Pic(i).width(), 960);
        EXPECT_FALSE(box.Pic(i).visible());
        std::string signature;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const ui::Colour c = frame.pixel(x, y);
                EXPECT_TRUE(palette.contains(c)) << i << " " << x << "," << y;
                if (x < 7 && y < 7) {
                    EXPECT_EQ(c, Rgb(0, 128, 128)) << "top-left tenth of frame " << i;
                }
                signature += std::to_string(c) + ",";
            }
        distinct.insert(signature);
    }
    EXPECT_EQ(distinct.size(), 4u);
}

TEST(LoadingDBox, EachTickShowsTheNextFrameCentredAndKeepsTheLabelsInFront) {
    LoadingDBox box;
    box.SetLabel("Loading");
    const int expected[] = {1, 2, 3, 0, 1};
    for (int frame : expected) {
        box.AnimatTimer_Timer();
        EXPECT_EQ(box.FrameIndex(), frame);
        // The frame is painted at its own size in the middle of the dialog.
        const ui::Picture& shown = box.Pic(frame).picture();
        const int x0 = ui::RoundEven(box.toPixels((box.scaleWidth() - 960) / 2));
        const int y0 = ui::RoundEven(box.toPixels((box.scaleHeight() - 960) / 2));
        for (int p : {0, 20, 32, 45, 63})
            EXPECT_EQ(box.pixel(x0 + p, y0 + p), shown.pixel(p, p)) << frame << " " << p;
    }
}

TEST(LoadingDBox, TheTimerAnimatesWhileEventsAreProcessed) {
    LoadingDBox box;
    box.SetSpeed(10);
    box.show();
    test::ProcessEventsUntil([&] { return box.FrameIndex() != 0; }, std::chrono::seconds(5));
    EXPECT_NE(box.FrameIndex(), 0);
    box.close();
}

} // namespace
} // namespace qv
