/*
 * Checks small integer and file helpers against fixed tables of input and result. The arithmetic
 * tests are about the edges, where plain C++ would overflow or shift by too much. The file test
 * makes one empty file in a scratch folder and asks for it, the folder and a missing path in
 * several modes.
 */
#include "bitshim/bitshim.h"
#include "support/ScratchDir.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(Bitshim, Shifts) {
    struct Case {
        int32_t value, count, left, right;
    };
    // Only the low five bits of the count matter: 40 acts as 8, 32 as 0 and -1 as 31. Shifting
    // right keeps the sign, so -256 by 4 gives -16.
    const Case cases[] = {
        {768, 8, 196608, 3}, {-1, 31, INT_MIN, -1}, {768, 40, 196608, 3},
        {1, 31, INT_MIN, 0}, {1, 32, 1, 1},         {-256, 4, -4096, -16},
        {1, 33, 2, 0},       {INT_MIN, 31, 0, -1},  {0x7fffffff, -1, INT_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(emShiftLeft(c.value, c.count), c.left) << c.value << " << " << c.count;
        EXPECT_EQ(emShiftRight(c.value, c.count), c.right) << c.value << " >> " << c.count;
    }
}

TEST(Bitshim, SimpleCalcWraps) {
    // The product is 2 to the power of 32, whose low 32 bits are all zero.
    EXPECT_EQ(SimpleCalc(65536, 65536), 0);
    EXPECT_EQ(SimpleCalc(-3, 7), -21);
    EXPECT_EQ(SimpleCalc(INT_MAX, 2), -2);
}

TEST(Bitshim, ExistsByMode) {
    const qv::test::ScratchDir scratch;
    ASSERT_FALSE(scratch.path().empty());
    const fs::path& dir = scratch.path();
    const std::string file = (dir / "f.txt").string();
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Kept in named strings because the table below stores only their c_str pointers.
    const std::string d = dir.string();
    const std::string missing = (dir / "nope").string();
    // Mode 1 accepts a file and mode 2 a folder. Mode 3 answers -1 for a file, not 1, and modes 0
    // and 4 give 0 even though the file exists.
    const struct {
        const char* path;
        int32_t mode, expected;
    } cases[] = {
        {file.c_str(), 1, 1},    {file.c_str(), 2, 0},
        {file.c_str(), 3, -1},   {file.c_str(), 0, 0},
        {file.c_str(), 4, 0},    {d.c_str(), 2, 1},
        {d.c_str(), 1, 0},       {"/", 2, 1},
        {missing.c_str(), 1, 0}, {missing.c_str(), 2, 0},
        {missing.c_str(), 3, 0}, {"", 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(emExists(c.path, c.mode), c.expected) << c.path << " mode " << c.mode;
    EXPECT_EQ(emExists(nullptr, 3), 0);
}
