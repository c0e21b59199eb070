/*
 * Exercises the rules by which a control array makes elements from element 0, tracks which indexes
 * exist, raises errors for bad indexes and passes element events on. Element 0 is the template: a
 * load copies its properties as they stand at that moment, so the order of property changes and
 * loads decides what a new element looks like. Events travel the other way, from an element's own
 * callback to the single handler held by the array.
 */
#include "platform/ui/ControlArray.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

TEST(ControlArray, NewElementCopiesTheTemplateAsItIsThenAndStartsHidden) {
    Window window;
    PictureBox frame(window);
    PictureBox other(window);
    ControlArray<Label> caps(frame);
    // Element 0 is there without a load. This reference and the one to element 1 are used again
    // after later loads, so loading must leave existing elements where they are.
    Label& model = caps(0);
    model.setVisible(false);
    model.move(30, 45, 1500, 255);
    model.setTextColour(Rgb(0, 255, 255));
    model.setBackColour(Rgb(1, 2, 3));
    model.setFontName("Arial");
    model.setFontSize(12);
    model.setFontBold(true);
    model.setAlignment(Alignment::Centre);
    // The array was built on the other picture, so finding element 1 in this one shows that the
    // container comes from the template.
    model.setContainer(other);

    Label& one = caps.load(1);
    EXPECT_EQ(one.index(), 1);
    EXPECT_FALSE(one.visible());
    EXPECT_EQ(one.container(), &other);
    EXPECT_DOUBLE_EQ(one.left(), 30);
    EXPECT_DOUBLE_EQ(one.width(), 1500);
    EXPECT_DOUBLE_EQ(one.height(), 255);
    EXPECT_EQ(one.textColour(), Rgb(0, 255, 255));
    EXPECT_EQ(one.backColour(), Rgb(1, 2, 3));
    EXPECT_EQ(one.fontName(), "Arial");
    EXPECT_DOUBLE_EQ(one.fontSize(), 12);
    EXPECT_TRUE(one.fontBold());
    EXPECT_EQ(one.alignment(), Alignment::Centre);

    // Later changes to the template reach only elements created after them.
    model.setFontSize(20);
    model.setHeight(600);
    Label& two = caps.load(2);
    EXPECT_DOUBLE_EQ(two.fontSize(), 20);
    EXPECT_DOUBLE_EQ(two.height(), 600);
    EXPECT_DOUBLE_EQ(one.fontSize(), 12);
    EXPECT_DOUBLE_EQ(one.height(), 255);
    EXPECT_EQ(caps.upperBound(), 2);
    // Indexes 0, 1 and 2 exist: the highest is 2, the count is 3.
    EXPECT_EQ(caps.count(), 3);
}

TEST(ControlArray, PictureElementsCopyScaleUnitAndPicture) {
    Window window;
    ControlArray<PictureBox> faces(window);
    PictureBox& model = faces(0);
    model.setScaleMode(ScaleMode::Pixels);
    model.setAutoSize(true);
    model.setPicture(Picture::Filled(10, 4, Rgb(9, 9, 9)));
    // Indexes may leave gaps: loading 5 next to element 0 makes the upper bound 5, while 4 still
    // does not exist.
    PictureBox& copy = faces.load(5);
    EXPECT_EQ(copy.scaleMode(), ScaleMode::Pixels);
    EXPECT_TRUE(copy.autoSize());
    EXPECT_DOUBLE_EQ(copy.scaleWidth(), 10);
    EXPECT_EQ(copy.pixel(3, 3), Rgb(9, 9, 9));
    EXPECT_TRUE(faces.exists(5));
    EXPECT_FALSE(faces.exists(4));
    EXPECT_EQ(faces.upperBound(), 5);
}

TEST(ControlArray, MissingAndDoubleLoadedElementsAreErrors) {
    Window window;
    ControlArray<Label> caps(window);
    struct Case {
        std::function<void()> action;
        int number;
    };
    // Using an index that was not loaded gives 340, loading element 0 again gives 360, and a
    // negative index gives 5.
    const Case cases[] = {
        {[&] { caps(1); }, 340},
        {[&] { caps.load(0); }, 360},
        {[&] { caps.load(-1); }, 5},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << "no error for " << c.number;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), c.number);
        }
    }
    // This load has to succeed, so the failed access to element 1 above must not have created it.
    caps.load(1);
    try {
        caps.load(1);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 360);
        EXPECT_EQ(e.Description(), "Object already loaded");
    }
}

TEST(ControlArray, HandlersReceiveTheElementIndex) {
    Window window;
    ControlArray<Label> caps(window);
    caps.load(3);
    std::vector<int> downs;
    // Set after element 3 was loaded, so forwarding has to find the handler when the event arrives
    // and not copy it at load time.
    caps.onMouseDown = [&](const MouseEvent& e) { downs.push_back(e.index); };
    // The elements' own callbacks forward to the array's.
    caps(3).onMouseDown(MouseEvent{3});
    caps(0).onMouseDown(MouseEvent{0});
    EXPECT_EQ(downs, (std::vector<int>{3, 0}));
}

} // namespace
} // namespace qv::ui
