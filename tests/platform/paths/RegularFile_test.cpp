/*
 * Writes patterned files to a scratch folder and compares what is read back, then expects no
 * result for a missing name, a folder and a FIFO. The byte buffer is also tested alone.
 */
#include "platform/paths/RegularFile.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qv {
namespace {

// Small files and the large ones read into a mapped buffer give their bytes exactly, NULs
// and all; special files and missing ones give nothing.
TEST(ReadRegularFile, GivesEveryByteOfFilesOfAnySize) {
    test::ScratchDir dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095},
                                   std::size_t{1} << 20, (std::size_t{3} << 20) + 7}) {
        std::string bytes(size, '\0');
        // 4096 * 131 is a multiple of 256, so without i / 4096 every 4096-byte block would be
        // alike; with it byte 0 is 0 and byte 4096 is 1, which shows up swapped neighbouring
        // blocks.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
        const std::string name = "f" + std::to_string(size);
        dir.write(name, bytes);
        const std::optional<FileSnapshot> read = ReadRegularFile(dir.file(name));
        ASSERT_TRUE(read) << size;
        EXPECT_EQ(read->size, size);
        EXPECT_TRUE(read->bytes.View() == bytes) << size;
    }
    EXPECT_FALSE(ReadRegularFile(dir.file("missing")));
    EXPECT_FALSE(ReadRegularFile(dir.path().string()));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // No writer has the FIFO open, so a plain blocking open for reading would hang here.
    EXPECT_FALSE(ReadRegularFile(dir.file("fifo")));
}

TEST(FileBytes, CopiesAndTruncates) {
    // The length is given because a view made from the literal alone would end at the NUL.
    FileBytes bytes(std::string_view("abc\0def", 7));
    EXPECT_EQ(bytes.View(), std::string_view("abc\0def", 7));
    bytes.Truncate(3);
    EXPECT_EQ(bytes.View(), "abc");
    // A length beyond the current 3 bytes must not grow the buffer.
    bytes.Truncate(10);
    EXPECT_EQ(bytes.Size(), 3u);
    EXPECT_TRUE(FileBytes().View().empty());
}

} // namespace
} // namespace qv
