/*
 * Checks the path, text and system helpers. The first tests are pure text: tables of inputs and
 * results for splitting and joining paths, replacing text and comparing values. The
 * QVUtilitiesDisc tests need a file system, so the fixture builds a folder, maps drive D: to it
 * and makes D:\CD\MENU the current directory. File and drive questions go through BitShimLibrary,
 * one shared instance, which some tests point at a folder without the library and which must be
 * set back afterwards.
 */
#include "platform/base/Error.h"
#include "platform/system/BitShimLibrary.h"
#include "services/QVUtilities.h"
#include "support/CurrentDirectory.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/utsname.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qv {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

struct PairCase {
    const char* a;
    const char* b;
    const char* expected;
};

// A drive is one character followed by a colon at the very start. A multibyte character counts as
// one, and so does a stray byte.
TEST(QVUtilitiesText, DriveOf) {
    const TextCase cases[] = {
        {"D:\\x", "D:"},
        {"d:", "d:"},
        {"D", ""},
        {"", ""},
        {"\\\\server\\share", ""},
        {"x.exe", ""},
        {":x", ""},
        {"\xc3\xa9:\\x", "\xc3\xa9:"}, // a character, not a byte
        {"\xff:\\x", "\xff:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveOf(c.input), c.expected) << c.input;
}

// The text is cut at the last backslash or colon. The backslash is dropped but the colon stays, so
// "D:\x.exe" and "D:x.exe" both give "D:".
TEST(QVUtilitiesText, PathOf) {
    const TextCase cases[] = {
        {"D:\\setup\\x.exe", "D:\\setup"},
        {"D:\\x.exe", "D:"},
        {"D:x.exe", "D:"},
        {"x.exe", ""},
        {"D:\\setup\\", "D:\\setup"},
        {"", ""},
        {"\\", ""},
        {"a\\b:c", "a\\b:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathOf(c.input), c.expected) << c.input;
}

// At most one backslash is taken from each side of the joint before one is put in, so a doubled
// one at the start of the second part leaves one extra. An empty first part still gets the
// backslash.
TEST(QVUtilitiesText, JoinPath) {
    const PairCase cases[] = {
        {"a\\", "\\b", "a\\b"}, {"a", "b", "a\\b"},   {"a\\", "b", "a\\b"},
        {"a", "\\b", "a\\b"},   {"C:", "x", "C:\\x"}, {"", "x", "\\x"},
        {"a", "", "a\\"},       {"", "", "\\"},       {"a\\", "\\\\b", "a\\\\b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

// The extension starts after the first dot, not the last: "a.b." gives "b.". A dot at the very
// start gives no extension, and folders are not looked at, so "x.y\z" gives "y\z".
TEST(QVUtilitiesText, ExtensionOf) {
    const TextCase cases[] = {
        {"Setup.ini", "ini"},
        {"a.b.", "b."},
        {"file.", ""},
        {".ini", ""},
        {"noext", ""},
        {"", ""},
        {"a", ""},
        {"a.", ""},
        {"..", ""},
        {"a.b", "b"},
        {"x.y\\z", "y\\z"},
        {"d\xc3\xa9.\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionOf(c.input), c.expected) << c.input;
}

TEST(QVUtilitiesText, MaxOfAndMinOfGiveTheSecondOnATie) {
    EXPECT_EQ(MaxOf(5, 5), 5);
    EXPECT_EQ(MaxOf(3, 7), 7);
    EXPECT_EQ(MinOf(3, 7), 3);
    EXPECT_EQ(MaxOf<int16_t>(-2, -9), -2);
    EXPECT_FLOAT_EQ(MinOf(2.5f, 1.5f), 1.5f);
    // Equal integers cannot show which argument came back, but zeros of different sign can, since
    // they compare equal and differ in the sign bit.
    const float zero = 0.0f;
    const float negativeZero = -0.0f;
    EXPECT_TRUE(std::signbit(MaxOf(zero, negativeZero))); // the second, unchanged
    EXPECT_FALSE(std::signbit(MinOf(negativeZero, zero)));
}

// Compare 1 ignores case, also for letters such as Ä, and 0 does not. The text is gone through
// once and replacements are not searched again: "baaa" with "aa" to "a" gives "baa", and "xa" with
// "a" to "aa" ends at "xaa". An empty search text changes nothing.
TEST(QVUtilitiesText, ReplaceText) {
    struct Case {
        const char* text;
        const char* find;
        const char* repl;
        int compare;
        const char* expected;
    };
    const Case cases[] = {
        {"ab%%1cd", "%%1", "X", 0, "abXcd"},
        {"C:\\DIR\\x", "c:\\dir", "", 1, "\\x"},
        {"C:\\DIR\\x", "c:\\dir", "", 0, "C:\\DIR\\x"},
        {"baaa", "aa", "a", 0, "baa"},
        {"xa", "a", "aa", 0, "xaa"},
        {"aaaa", "a", "", 0, ""},
        {"line1CRLFline2CRLF", "CRLF", "\r\n", 0, "line1\r\nline2\r\n"},
        {"abc", "abcd", "x", 0, "abc"},
        {"", "a", "x", 0, ""},
        {"AbAB", "ab", "-", 1, "--"},
        {"\xc3\x84rger \xc3\xa4rger", "\xc3\xa4rger", "x", 1, "x x"}, // Ä and ä
        {"\xc3\x84rger \xc3\xa4rger", "\xc3\xa4rger", "x", 0, "\xc3\x84rger x"},
        {"x\xa4y", "\xa4", "!", 1, "x!y"},        // a stray byte matches only itself
        {"\xc3\xa4", "\xa4", "!", 0, "\xc3\xa4"}, // never half a character
        {"abc", "", "x", 0, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceText(c.text, c.find, c.repl, c.compare), c.expected) << c.text;
    // Texts with NUL characters in them.
    EXPECT_EQ(ReplaceText(std::string("a\0b", 3), std::string("\0", 1), " "), "a b");
}

// The text has 200000 * 5 = 1000000 characters. Dropping "%%1" leaves 2 of each 5, and dropping
// "Ab" leaves 3.
TEST(QVUtilitiesText, ReplaceTextOnALongText) {
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "Ab%%1";
    const std::string result = ReplaceText(text, "%%1", "", 0);
    EXPECT_EQ(result.size(), 400000u);
    EXPECT_EQ(ReplaceText(text, "ab", "", 1).size(), 600000u);
}

TEST(QVUtilitiesText, OSVersionTextNamesLinuxAndTheKernelRelease) {
    utsname name{};
    ASSERT_EQ(::uname(&name), 0);
    // The zeros stand for parts that the release does not give. A release starting with 6.1.55
    // must yield "Linux 6.1 Build 55"; the patch number is reduced to its low 16 bits.
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
    const std::string text = GetOSVersionText();
    EXPECT_EQ(text, "Linux " + std::to_string(major) + "." + std::to_string(minor) + " Build " +
                        std::to_string(patch & 0xFFFF));
    EXPECT_EQ(text.find("NT"), std::string::npos);
}

// A folder standing in for the disc in drive D:, the current directory at D:\cd\menu.
class QVUtilitiesDisc : public ::testing::Test {
protected:
    // The path is made canonical because current_path gives a path without symbolic links, and
    // tests compare the two. The folders must exist before the current directory moves there.
    // Their mixed case matters, since tests ask for the same files in other cases.
    void SetUp() override {
        ASSERT_FALSE(m_scratch.path().empty());
        m_disc = fs::canonical(m_scratch.path());
        fs::create_directories(m_disc / "CD" / "MENU");
        fs::create_directories(m_disc / "Setup");
        std::ofstream(m_disc / "CD" / "MENU" / "QV.INI") << "[Global]\n";
        std::ofstream(m_disc / "Setup" / "Setup.exe") << "x";
        m_driveD.emplace("QUORVEL_DRIVE_D", m_disc.string());
        m_cwd.emplace(m_disc / "CD" / "MENU");
    }
    // The library instance outlives the test, so a folder set by a test is cleared here. The
    // scopes end in the reverse order of their start, before m_scratch is destroyed.
    void TearDown() override {
        BitShimLibrary::Instance().UseFolder({});
        m_cwd.reset();
        m_driveD.reset();
    }

    qv::test::ScratchDir m_scratch;
    fs::path m_disc;
    // Optional because the folder is known only once SetUp runs, and so that a test can end the
    // scope early.
    std::optional<qv::test::ScopedVariable> m_driveD;
    std::optional<qv::test::ScopedCurrentDirectory> m_cwd;
};

// One leading "." or ".." is resolved against the current directory and a second one stays as
// text: "..\..\x" gives "D:\CD\..\x". A relative path without dots only gets the drive, as in
// "D:setup\x".
TEST_F(QVUtilitiesDisc, NormalizePath) {
    const TextCase cases[] = {
        {"..\\setup\\x.ini", "D:\\CD\\setup\\x.ini"},
        {".\\x.ini", "D:\\CD\\MENU\\x.ini"},
        {"..\\..\\x", "D:\\CD\\..\\x"},
        {"setup\\x", "D:setup\\x"},
        {"\\setup\\x", "D:\\setup\\x"},
        {"E:\\dir\\x", "E:\\dir\\x"},
        {"E:.\\x", "E:\\CD\\MENU\\x"}, // resolved against the current directory, whatever the drive
        {"D:\\.\\x", "D:\\CD\\MENU\\x"},
        {".", "D:\\CD\\MENU\\"},
        {"..", "D:\\CD\\"},
        {"", "D:"},
        {"x", "D:x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizePath(c.input), c.expected) << c.input;
    EXPECT_EQ(fs::current_path(), m_disc / "CD" / "MENU"); // untouched
}

TEST_F(QVUtilitiesDisc, NormalizePathAtTheRootOfADrive) {
    // At the root there is no parent to go to, so ".." must give the same result as ".".
    qv::test::EnterFolder(m_disc);
    EXPECT_EQ(NormalizePath("..\\x"), "D:\\x");
    EXPECT_EQ(NormalizePath(".\\x"), "D:\\x");
    EXPECT_EQ(fs::current_path(), m_disc);
}

TEST_F(QVUtilitiesDisc, FileAndDirectoryTests) {
    struct Case {
        const char* path;
        bool file;
        bool dir;
    };
    const Case cases[] = {
        {"D:\\cd\\menu\\qv.ini", true, false},
        {"qv.ini", true, false},
        {".\\QV.INI", true, false},
        {"..\\..\\setup\\SETUP.EXE", true, false},
        {"D:\\setup", false, true},
        {"D:\\setup\\", false, true},
        {"D:\\SETUP\\\\", false, true}, // empty components are skipped
        {"D:", false, true},            // the current directory of D:
        {"D:\\", false, true},
        {"\\", false, true},
        {"D:\\missing", false, false},
        {"D:\\setup\\*.exe", false, false},
        {"C:\\", false, false},
        {"\\\\server\\share", false, false},
        {"Z:\\", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << c.path;
        EXPECT_EQ(DirExists(c.path), c.dir) << c.path;
    }
    EXPECT_FALSE(FileExists(""));
    // An empty path is where the two tests part: FileExists answers false, DirExists raises an
    // error. FAIL returns from the test, so the handler does not hide it.
    try {
        DirExists("");
        FAIL() << "an empty path is an invalid argument";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument);
    }
}

// Start-up tests the same files over and over; every answer still follows the file as it is
// at the moment of the call, whatever happened to it or the way to it in between.
TEST_F(QVUtilitiesDisc, FileTestsSeeEveryChangeBetweenCalls) {
    const fs::path setup = m_disc / "Setup";
    const fs::path program = setup / "Setup.exe";
    const char* const path = "D:\\Setup\\Setup.exe";
    struct Step {
        const char* what;
        std::function<void()> change;
        bool exists;
    };
    // The steps build on each other and must keep their order: "its folder back" needs the rename
    // before it. The last one puts another file under the same name, without a moment in which the
    // name is missing.
    const Step steps[] = {
        {"there", [] {}, true},
        {"removed", [&] { fs::remove(program); }, false},
        {"written again", [&] { std::ofstream(program) << "y"; }, true},
        {"written to", [&] { std::ofstream(program, std::ios::app) << "z"; }, true},
        {"a folder in its place", [&] { fs::remove(program), fs::create_directory(program); },
         false},
        {"a file again", [&] { fs::remove(program), std::ofstream(program) << "x"; }, true},
        {"its folder renamed", [&] { fs::rename(setup, m_disc / "Gone"); }, false},
        {"its folder back", [&] { fs::rename(m_disc / "Gone", setup); }, true},
        {"replaced by a rename",
         [&] {
             std::ofstream(setup / "new.tmp") << "n";
             fs::rename(setup / "new.tmp", program);
         },
         true},
    };
    for (const Step& step : steps) {
        step.change();
        // Asks three times after each change, so that both the first answer and any repeated one
        // are held to the present state.
        for (int call = 0; call < 3; ++call)
            EXPECT_EQ(FileExists(path), step.exists) << step.what << ", call " << call;
    }

    // A relative path follows the current directory.
    EXPECT_TRUE(FileExists("qv.ini"));
    // The same relative name must now give another answer, as Setup holds Setup.exe but no QV.INI.
    qv::test::EnterFolder(setup);
    EXPECT_FALSE(FileExists("qv.ini"));
    EXPECT_TRUE(FileExists("setup.exe"));

    // An answer comes from the library loaded now: without it, the test is false.
    EXPECT_TRUE(FileExists(path));
    BitShimLibrary::Instance().UseFolder(m_disc.string());
    EXPECT_FALSE(FileExists(path));
    BitShimLibrary::Instance().UseFolder({});
    EXPECT_TRUE(FileExists(path));
}

// Only the drive part is judged, so the file named after it need not exist. The table reuses
// TextCase with "1" for true; for an empty text the first character is the terminating NUL, which
// reads as false.
TEST_F(QVUtilitiesDisc, DriveExists) {
    const TextCase cases[] = {
        {"D:\\setup\\x.ini", "1"}, {"d:", "1"}, {"Z:x", "1"}, {"D", ""}, {"", ""}, {"C:\\", ""},
        {"\\\\s\\x", ""},          {":", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveExists(c.input), *c.expected == '1') << c.input;
    // Without a disc, drive D: is gone.
    m_cwd.reset();
    // The variable for D: is still set here, so the answer must come from the folder itself. The
    // test's current directory scope is ended first, because the folder is about to go.
    fs::remove_all(m_disc);
    EXPECT_FALSE(DriveExists("D:\\setup\\x.ini"));
}

// The folder of the disc holds no libbitshim.so, so loading fails. FileExists turns that into
// false, while DirExists passes the error on. An existing and a missing folder raise the same
// error, which shows that it is about the library and not the path.
TEST_F(QVUtilitiesDisc, AMissingLibraryMakesFileTestsFalseAndDirectoryTestsFail) {
    BitShimLibrary::Instance().UseFolder(m_disc.string());
    EXPECT_FALSE(FileExists("D:\\cd\\menu\\qv.ini"));
    for (const char* path : {"D:\\setup", "D:\\missing"}) {
        try {
            DirExists(path);
            FAIL() << "bitshim is missing";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), ErrorNumber::FileNotFound);
            EXPECT_EQ(e.description(), "File not found: libbitshim.so");
        }
    }
    EXPECT_THROW(DriveExists("D:\\"), Error);
    EXPECT_FALSE(DriveExists("D")); // no file system access, so no library either
}

} // namespace
} // namespace qv
