/*
 * Checks the loading dialog's layout, its painting and its behaviour over ticks, events and key
 * presses. Sizes are in twips, 15 to a pixel, while pixel() and the Qt images count in pixels.
 * Some tests call the layout and timer handlers directly; others show the dialog and run events,
 * then close it. Recorded message boxes answer in place of a user.
 */
#include "platform/ui/Events.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/UiDriver.h"
#include "targets/LoadingDBox.h"

#include <QColor>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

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
    // The frame is 64 pixels, or 960 twips, and a margin of 70 on both sides makes 1100. The top
    // left corner stays where it was.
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
    // The text with its padding must be wider than the frame, or the frame would set the width and
    // the sum below would not hold.
    ASSERT_GT(tw + 70, 960);
    EXPECT_EQ(box.Label(), text);
    EXPECT_EQ(box.StatusLabel(1).caption(), text);
    EXPECT_TRUE(box.StatusLabel(0).visible());
    EXPECT_TRUE(box.StatusLabel(1).visible());
    // The width is the text plus 70 of padding plus two margins of 70: a text of 4000 twips gives
    // 4210. The height still comes from the frame while the text is at most 890 high, which gives
    // 1100.
    EXPECT_DOUBLE_EQ(box.width(), ui::RoundEven(tw + 210));
    EXPECT_DOUBLE_EQ(box.height(), ui::RoundEven(std::max(th + 70, 960.0) + 140));
    EXPECT_DOUBLE_EQ(box.left(), left);
    EXPECT_DOUBLE_EQ(box.top(), top);

    const ui::Label& black = box.StatusLabel(0);
    const ui::Label& yellow = box.StatusLabel(1);
    // The label's height is the rounded text height, so the centring below must use the rounded
    // value too.
    const int h = ui::RoundEven(th);
    EXPECT_DOUBLE_EQ(black.left(), 70);
    EXPECT_DOUBLE_EQ(black.top(), (box.scaleHeight() - h) / 2);
    EXPECT_DOUBLE_EQ(black.width(), box.scaleWidth() - 140);
    EXPECT_DOUBLE_EQ(black.height(), h);
    // The yellow text lies 30 twips, or 2 pixels, right of and below the black one, at the same
    // width.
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
    // 70 twips are 4.67 pixels, so pixel 6 is well inside the panel. On the far side the panel
    // ends at 1030 twips, or pixel 68.67, which puts 66 inside it and 71 in the margin.
    EXPECT_EQ(box.pixel(6, 6), Rgb(0, 128, 128));
    EXPECT_EQ(box.pixel(66, 66), Rgb(0, 128, 128));
    EXPECT_EQ(box.pixel(71, 71), Rgb(255, 255, 255));
}

TEST(LoadingDBox, AWidenedDialogShowsItsWholePanel) {
    // The text widens the dialog before it is shown: what the screen shows, painted by the
    // window, is the whole dialog, the columns it gained included.
    LoadingDBox box;
    box.SetLabel("Please wait while the installer is being prepared...");
    box.show();
    ui::ProcessPendingEvents();
    const int w = static_cast<int>(box.scaleWidth() / 15),
              h = static_cast<int>(box.scaleHeight() / 15);
    // An unwidened dialog is 73 pixels wide, so this makes sure that the right-hand points below
    // lie in columns the dialog gained.
    ASSERT_GT(w, 100);
    // grab() has the widget paint itself into an image, so this covers the window's painting, and
    // pixel() is then compared with the same points.
    const QImage shown = ui::detail::Access::impl(box).widget->grab().toImage();
    ASSERT_EQ(shown.width(), w);
    // The points are in the right margin, in the panel near its top right corner, and in the top
    // margin.
    for (const auto& [x, y, colour] :
         {std::tuple{w - 2, h / 2, QColor(255, 255, 255)},
          std::tuple{w - 8, 8, QColor(0, 128, 128)}, std::tuple{w / 2, 2, QColor(255, 255, 255)}}) {
        EXPECT_EQ(shown.pixelColor(x, y), colour) << x << "," << y;
        EXPECT_EQ(box.pixel(x, y), Rgb(colour.red(), colour.green(), colour.blue()))
            << x << "," << y;
    }
    box.close();
}

TEST(LoadingDBox, FramesAreSixtyFourPixelDiscsOnTealInSixteenColours) {
    const std::set<ui::Colour> palette = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
        Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
        Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
        Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    LoadingDBox box;
    // Holds one text per frame made of its pixel colours, so four entries at the end prove that no
    // two frames are alike.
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
                // This corner lies outside the disc: the centre of pixel (6, 6) is about 36 pixels
                // from the middle of the frame, and the disc's radius is 32.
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
    // The dialog starts at frame 0, so the first tick shows 1, and frame 3 is followed by 0.
    const int expected[] = {1, 2, 3, 0, 1};
    for (int frame : expected) {
        box.AnimatTimer_Timer();
        EXPECT_EQ(box.FrameIndex(), frame);
        // The frame is painted at its own size in the middle of the dialog.
        const ui::Picture& shown = box.Pic(frame).picture();
        // In a dialog 1100 twips wide the frame would start at (1100 - 960) / 2 = 70 twips, or
        // 4.67 pixels, rounded to 5.
        const int x0 = ui::RoundEven(box.toPixels((box.scaleWidth() - 960) / 2));
        const int y0 = ui::RoundEven(box.toPixels((box.scaleHeight() - 960) / 2));
        // Points along the diagonal, with 0 and 63 as the frame's opposite corners, so a shifted
        // or scaled frame is likely to show.
        for (int p : {0, 20, 32, 45, 63})
            EXPECT_EQ(box.pixel(x0 + p, y0 + p), shown.pixel(p, p)) << frame << " " << p;
    }
}

// A tick repaints only the frame's square, with the labels over it: what the window then
// shows is what drawing the whole dialog afresh gives.
TEST(LoadingDBox, EachTickShowsWhatTheWholeDialogDrawnAfreshShows) {
    LoadingDBox box;
    box.SetSpeed(0);
    box.SetLabel("Waiting for the installer");
    box.show();
    ui::ProcessPendingEvents();
    QWidget* widget = ui::detail::Access::impl(box).widget;
    ASSERT_NE(widget, nullptr);
    // Five ticks go through all four frames and start the second round.
    for (int tick = 0; tick < 5; ++tick) {
        box.AnimatTimer_Timer();
        ui::ProcessPendingEvents();
        // grabWindow reads the window as it stands on the screen, while grab() below paints the
        // whole widget again. Both are brought to one format, so that the comparison is about
        // colours alone.
        const QImage shown = widget->screen()
                                 ->grabWindow(widget->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage afresh = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), afresh.size());
        EXPECT_TRUE(shown == afresh) << "tick " << tick;
    }
    box.close();
}

TEST(LoadingDBox, TheTimerAnimatesWhileEventsAreProcessed) {
    LoadingDBox box;
    box.SetSpeed(10);
    box.show();
    // Returns as soon as the frame changes, before the count can come round to 0 again. Its result
    // is not needed, since the next line fails if the bound passed.
    test::ProcessEventsUntil([&] { return box.FrameIndex() != 0; }, std::chrono::seconds(5));
    EXPECT_NE(box.FrameIndex(), 0);
    box.close();
}

TEST(LoadingDBox, OffersAWayOutOfTheWaitOnlyWhenItsOwnerDoes) {
    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
    LoadingDBox box;
    test::ShowAndWait(box);
    // Nothing has been offered yet, so Escape must not bring up a question.
    test::KeyPress(box, test::TestKey::Escape);
    EXPECT_TRUE(boxes.shown.empty());

    box.OfferStop(host);
    // The answer is set before the key is sent, because the question is asked and answered while
    // KeyPress runs.
    boxes.answer(ui::MessageAnswer::No);
    test::KeyPress(box, test::TestKey::Escape);
    // An assertion that ends the test, since the lines below index the first box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Stop waiting?");
    EXPECT_EQ(boxes.shown[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::Question);
    EXPECT_EQ(boxes.shown[0].title, "Kestrane CDROM");
    EXPECT_FALSE(box.StopRequested());

    // Closing it through the window manager asks too; the dialog stays for its owner.
    boxes.answer(ui::MessageAnswer::Yes);
    // False means the close is refused, even though the answer to the question is Yes.
    EXPECT_FALSE(ui::detail::Access::runCloseQuery(box, ui::UnloadMode::FromControlMenu));
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(box.StopRequested());
    // Yes only records the request: the dialog stays open until close() is called on it below.
    EXPECT_TRUE(box.isOpen());
    test::KeyPress(box, test::TestKey::Escape); // stopped: nothing more to ask
    EXPECT_EQ(boxes.shown.size(), 2u);
    box.close();
    EXPECT_FALSE(box.isOpen());
}

} // namespace
} // namespace qv
