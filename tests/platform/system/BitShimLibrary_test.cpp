/*
 * Checks how the program finds, loads and calls libbitshim.so, and which error a failed load
 * gives. The tests steer the one shared BitShimLibrary::Instance() with UseFolder and then call an
 * export, because a load error comes out of the call and not out of UseFolder. The fixture
 * supplies a scratch folder and resets the folder choice after each test, as the instance outlives
 * them.
 */
#include "platform/base/Error.h"
#include "platform/system/BitShimLibrary.h"
#include "support/CurrentDirectory.h"
#include "support/ScratchDir.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qv {
namespace {

class BitShimLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_scratch.path().empty());
        // Absolute and free of symlinks; a relative folder would be turned down by UseFolder's
        // lookup.
        m_temp = fs::canonical(m_scratch.path());
        std::ofstream(m_temp / "file") << "x";
    }
    void TearDown() override { BitShimLibrary::Instance().UseFolder({}); }

    static void ExpectError(int number, const std::string& description) {
        try {
            // The arguments don't matter here: any export makes the library load first. FAIL()
            // leaves only this helper, so the test that called it goes on.
            BitShimLibrary::Instance().emExists("/", 2);
            FAIL() << "the library should not load";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), number);
            EXPECT_EQ(e.description(), description);
        }
    }

    test::ScratchDir m_scratch;
    fs::path m_temp;
};

TEST_F(BitShimLibraryTest, CallsTheExportsOfTheLibraryBesideTheProgram) {
    auto& shim = BitShimLibrary::Instance();
    const std::string file = (m_temp / "file").string();
    // One existing file gives 1, 0 and -1 for the modes 1, 2 and 3, so the result can't be treated
    // as a plain yes or no.
    EXPECT_EQ(shim.emExists(file, 1), 1);
    EXPECT_EQ(shim.emExists(file, 2), 0);
    EXPECT_EQ(shim.emExists(file, 3), -1);
    EXPECT_EQ(shim.emExists(m_temp.string(), 2), 1);
    EXPECT_EQ(shim.emExists("", 3), 0);
    // Only the low five bits of the count are used: 40 acts as 8, and 768 / 256 is 3.
    EXPECT_EQ(shim.emShiftRight(768, 40), 3);
    // The sign is kept: -256 / 16 is -16.
    EXPECT_EQ(shim.emShiftRight(-256, 4), -16);
    EXPECT_EQ(shim.emShiftLeft(1, 31), INT32_MIN);
    EXPECT_EQ(shim.SimpleCalc(65536, 65536), 0);
}

TEST_F(BitShimLibraryTest, IsFoundByAbsolutePathNotThroughTheCurrentDirectory) {
    const qv::test::ScopedCurrentDirectory inTemp(m_temp); // holds no library
    BitShimLibrary::Instance().UseFolder({});
    EXPECT_EQ(BitShimLibrary::Instance().emExists(m_temp.string(), 2), 1);
}

TEST_F(BitShimLibraryTest, AMissingLibraryIsFileNotFound) {
    BitShimLibrary::Instance().UseFolder(m_temp.string());
    ExpectError(ErrorNumber::FileNotFound, "File not found: libbitshim.so");
    // A relative folder is never used.
    BitShimLibrary::Instance().UseFolder("relative/folder");
    ExpectError(ErrorNumber::FileNotFound, "File not found: libbitshim.so");
}

TEST_F(BitShimLibraryTest, ALibraryThatCannotBeLoadedIsErrorInLoadingDll) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load is tried.
    std::ofstream(m_temp / BitShimLibrary::FileName) << "not a shared object";
    BitShimLibrary::Instance().UseFolder(m_temp.string());
    ExpectError(ErrorNumber::DllLoad, "Error in loading DLL");
}

TEST_F(BitShimLibraryTest, ALibraryWithoutTheExportIsErrorInLoadingDll) {
    // Another shared object of the system, without bitshim's exports.
    double (*cosine)(double) = &std::cos;
    Dl_info info{};
    // dladdr names the shared object that holds cos: a file that does load, so the error can only
    // come from the absent export.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(cosine), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    fs::copy_file(info.dli_fname, m_temp / BitShimLibrary::FileName);
    BitShimLibrary::Instance().UseFolder(m_temp.string());
    ExpectError(ErrorNumber::DllLoad, "Error in loading DLL");
}

TEST_F(BitShimLibraryTest, LoadsAgainOnceTheLibraryIsBack) {
    BitShimLibrary::Instance().UseFolder(m_temp.string());
    ExpectError(ErrorNumber::FileNotFound, "File not found: libbitshim.so");
    // No UseFolder follows the copy: the next call has to try the load again by itself, so a
    // failure must not be remembered.
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / BitShimLibrary::FileName,
                  m_temp / BitShimLibrary::FileName);
    EXPECT_EQ(BitShimLibrary::Instance().emShiftRight(768, 8), 3);
}

} // namespace
} // namespace qv
