/*
 * Hands pictures to a PictureWriter over a scratch folder and checks which files come to exist,
 * which name a shared picture is found under, and which failures are told. Write takes a picture,
 * a wished name and whether the picture may share a file. Both tests call Finish before they ask
 * FileOf or look at the folder.
 */
#include "authoring/preview/PictureWriter.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

TEST(PictureWriter, APictureThatMayBeSharedIsWrittenOnce) {
    test::ScratchDir dir;
    const ui::Picture red = ui::Picture::Filled(40, 30, 0x0000FF);
    ui::Picture almost = red;
    // Only the last pixel of the 40 by 30 picture differs, and by one step of colour, so a
    // comparison that stops early would share it with red.
    almost.setPixel(39, 29, 0x0000FE);
    {
        PictureWriter writer(dir.path().string());
        writer.Write(red, "a.png", true);
        writer.Write(ui::Picture::Filled(40, 30, 0x0000FF), "b.png", true); // the same pixels
        writer.Write(almost, "c.png", true);
        writer.Write(ui::Picture::Filled(30, 40, 0x0000FF), "d.png", true); // another size
        writer.Write(red, "e.png", false);                                  // a file of its own
        // The loop index is also the colour, so no two of these pictures are alike and many49.png
        // must keep its own file.
        for (int i = 0; i < 50; ++i) // more than the queue holds
            writer.Write(ui::Picture::Filled(8, 8, i), "many" + std::to_string(i) + ".png", true);
        EXPECT_TRUE(writer.Finish().empty());
        EXPECT_EQ(writer.FileOf("b.png"), "a.png");
        for (const char* own : {"a.png", "c.png", "d.png", "e.png", "many49.png"})
            EXPECT_EQ(writer.FileOf(own), own);
    }
    for (const char* written : {"a.png", "c.png", "d.png", "e.png", "many0.png", "many49.png"})
        EXPECT_GT(std::filesystem::file_size(dir.file(written)), 0u) << written;
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.png")));
}

TEST(PictureWriter, FilesThatCannotBeWrittenAreNamedOnce) {
    test::ScratchDir dir;
    PictureWriter writer(dir.file("missing-folder"));
    writer.Write(ui::Picture::Filled(4, 4, 0), "x.png", true);
    writer.Write(ui::Picture::Filled(4, 4, 0), "y.png", true); // shares x.png
    writer.Write({}, "none.png", true);                        // no picture
    // One failed file gives one name: y.png is absent because its picture shares x.png. The list
    // is not in the order of writing, as none.png was handed over last.
    EXPECT_EQ(writer.Finish(), (std::vector<std::string>{"none.png", "x.png"}));
    // The first call handed over the failures, so a second one has nothing left to tell.
    EXPECT_TRUE(writer.Finish().empty());
    EXPECT_EQ(writer.FileOf("y.png"), "x.png");
}

} // namespace
} // namespace qv
