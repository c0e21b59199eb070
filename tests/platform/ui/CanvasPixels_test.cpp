// The persistent image of windows and picture controls, pixel by pixel, and the values the
// controls refuse: what every build of the window layer must do alike.
#include "platform/base/Error.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

TEST(Canvas, PersistentImageKeepsDrawingsAndFollowsTheSize) {
    Window window;
    window.setScaleMode(ScaleMode::Pixels);
    PictureBox box(window);
    box.setBackColour(Rgb(192, 192, 192));
    box.move(0, 0, 4, 4);
    box.setPixel(1, 1, Rgb(255, 0, 0));
    EXPECT_EQ(box.pixel(1, 1), Rgb(255, 0, 0));
    EXPECT_EQ(box.pixel(0, 0), Rgb(192, 192, 192));
    EXPECT_EQ(box.pixel(4, 0), -1);
    box.move(0, 0, 6, 6);
    EXPECT_EQ(box.pixel(1, 1), Rgb(255, 0, 0));
    EXPECT_EQ(box.pixel(5, 5), Rgb(192, 192, 192));
    const Picture snapshot = box.image();
    box.setPixel(1, 1, 0);
    EXPECT_EQ(snapshot.pixel(1, 1), Rgb(255, 0, 0));
    // A new picture, or a new background colour, clears the drawings.
    box.setPicture(Picture::Filled(2, 2, Rgb(0, 0, 255)));
    EXPECT_EQ(box.pixel(1, 1), Rgb(0, 0, 255));
    EXPECT_EQ(box.pixel(3, 3), Rgb(192, 192, 192));
    box.setBackColour(Rgb(1, 1, 1));
    EXPECT_EQ(box.pixel(3, 3), Rgb(1, 1, 1));
    EXPECT_EQ(box.pixel(0, 0), Rgb(0, 0, 255));
}

// A canvas shares the pixels of a picture that covers it, and of a plain copy over all of it,
// until one side is written to: writing never shows through on the other.
TEST(Canvas, SharedPixelsAreCopiedWhenEitherSideIsWritten) {
    Window window;
    window.setScaleMode(ScaleMode::Pixels);
    Picture picture = Picture::Filled(8, 6, Rgb(0, 0, 255));
    picture.setPixel(3, 2, Rgb(9, 9, 9));

    PictureBox box(window); // smaller than the picture: its top left
    box.setScaleMode(ScaleMode::Pixels);
    box.move(0, 0, 5, 4);
    box.setPicture(picture);
    EXPECT_EQ(box.pixel(3, 2), Rgb(9, 9, 9));
    box.setPixel(0, 0, Rgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(box.picture().pixel(0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(box.pixel(0, 0), Rgb(255, 0, 0));

    PictureBox frame(window);
    frame.setScaleMode(ScaleMode::Pixels);
    frame.move(0, 0, 3, 2);
    frame.setBackColour(Rgb(192, 192, 192));
    frame.paintPicture(picture, 0, 0, 3, 2, 2, 1, 3, 2); // all of the frame
    EXPECT_EQ(frame.pixel(1, 1), Rgb(9, 9, 9));
    picture.setPixel(3, 2, Rgb(1, 2, 3));
    EXPECT_EQ(frame.pixel(1, 1), Rgb(9, 9, 9));
    const Picture before = frame.image();
    frame.setPixel(1, 1, Rgb(0, 255, 0));
    EXPECT_EQ(before.pixel(1, 1), Rgb(9, 9, 9));
    // The copy is a drawing: a larger frame keeps it.
    frame.move(0, 0, 4, 3);
    EXPECT_EQ(frame.pixel(1, 1), Rgb(0, 255, 0));
    EXPECT_EQ(frame.pixel(0, 0), picture.pixel(2, 1));
    EXPECT_EQ(frame.pixel(3, 2), Rgb(192, 192, 192));
    // A copy of a rectangle partly outside the source is no plain copy of all.
    frame.paintPicture(picture, 0, 0, 4, 3, 6, 4, 4, 3);
    EXPECT_EQ(frame.pixel(0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(frame.pixel(3, 2), Rgb(192, 192, 192));

    // What is shown is what the canvas holds.
    window.move(0, 0, 150, 150); // 10 x 10 pixels
    window.setBackColour(Rgb(255, 255, 255));
    window.setPicture(picture);
    const Picture shown = Snapshot(window);
    EXPECT_EQ(shown.pixel(6, 5), Rgb(0, 0, 255)); // beside the frames
    EXPECT_EQ(shown.pixel(9, 9), Rgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(1, 1), Rgb(0, 0, 255)); // the frame, copied into
    EXPECT_EQ(shown.pixel(3, 2), Rgb(192, 192, 192));
}

TEST(Canvas, AutoSizeTakesThePicturesSizeInTwips) {
    Window window;
    PictureBox temp(window);
    temp.setAutoSize(true);
    temp.setPicture(Picture::Filled(64, 32, 0));
    EXPECT_DOUBLE_EQ(temp.width(), 960);
    EXPECT_DOUBLE_EQ(temp.scaleHeight(), 480);
    PictureBox fixed(window);
    fixed.move(0, 0, 150, 150);
    fixed.setPicture(Picture::Filled(64, 32, 0));
    EXPECT_DOUBLE_EQ(fixed.width(), 150);
}

TEST(Canvas, PaintPictureWorksInTheCanvasUnits) {
    Window window;
    window.move(0, 0, 300, 300); // 20 x 20 pixels
    window.setBackColour(Rgb(255, 255, 255));
    Picture teal = Picture::Filled(10, 10, Rgb(0, 128, 128));
    // The top-left tenth of the picture stretched over (70, 70)-(230, 230) twips.
    window.paintPicture(teal, 70, 70, 160, 160, 0, 0, 15, 15);
    EXPECT_EQ(window.pixel(4, 4), Rgb(255, 255, 255));
    EXPECT_EQ(window.pixel(5, 5), Rgb(0, 128, 128));
    EXPECT_EQ(window.pixel(15, 15), Rgb(0, 128, 128));
    EXPECT_EQ(window.pixel(16, 16), Rgb(255, 255, 255));
    window.setScaleMode(ScaleMode::Pixels);
    window.paintPicture(Picture::Filled(2, 2, 0), 18, 18);
    EXPECT_EQ(window.pixel(19, 19), 0);
}

TEST(Controls, RefusedFontValuesAreErrors) {
    Window window;
    Label label(window);
    for (double size : {0.0, -3.0, 5000.0}) {
        try {
            label.setFontSize(size);
            ADD_FAILURE() << size;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 380);
        }
    }
    EXPECT_THROW(label.setFontName(""), Error);
    EXPECT_DOUBLE_EQ(label.fontSize(), 8.25);
}

} // namespace
} // namespace qv::ui
