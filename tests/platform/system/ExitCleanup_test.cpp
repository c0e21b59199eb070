#include "platform/system/ExitCleanup.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each death test's program is a fresh copy of this test, with a scratch folder of its own:
// it is told this one's in QV_EXIT_CLEANUP_DIR.
class ExitCleanupTest : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        for (const char* name : {"a.ini", "b.ini"})
            dir.write(name, "x");
    }
    static std::vector<std::string> Files() {
        const std::string folder = std::getenv("QV_EXIT_CLEANUP_DIR");
        return {folder + "/a.ini", folder + "/b.ini"};
    }
    bool Left() const { return fs::exists(dir.file("a.ini")) || fs::exists(dir.file("b.ini")); }

    test::ScratchDir dir;
    // Set here, and inherited (never set again) by the copy that runs a death test.
    const std::optional<test::ScopedVariable> shared =
        std::getenv("QV_EXIT_CLEANUP_DIR")
            ? std::nullopt
            : std::make_optional<test::ScopedVariable>("QV_EXIT_CLEANUP_DIR", dir.path().string());
    // The copy's own scratch folder lies in this one, which goes with it.
    const test::ScopedVariable temporary{"TMPDIR", dir.path().string()};
};

TEST_F(ExitCleanupTest, TheFilesGoWhenTheProgramExits) {
    // As the toolkit ends the program when the display connection is lost.
    EXPECT_EXIT(
        {
            const FilesRemovedAtExit files(Files());
            std::exit(1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_FALSE(Left());
}

TEST_F(ExitCleanupTest, TheFilesGoWhenASignalEndsTheProgramWhichStillEnds) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        SetUp();
        EXPECT_EXIT(
            {
                const FilesRemovedAtExit files(Files());
                std::raise(signal);
                std::exit(3); // not reached: the signal still ends the program
            },
            testing::KilledBySignal(signal), "");
        EXPECT_FALSE(Left());
    }
}

TEST_F(ExitCleanupTest, OnceTheObjectHasGoneNothingIsRemovedAndSignalsAreAsBefore) {
    EXPECT_EXIT(
        {
            { const FilesRemovedAtExit files(Files()); }
            std::raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(fs::exists(dir.file("a.ini")));
    EXPECT_EXIT(
        {
            { const FilesRemovedAtExit files(Files()); }
            std::exit(1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_TRUE(fs::exists(dir.file("a.ini")));
    // An ignored signal stays ignored: it ends nothing, and removes nothing.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            const FilesRemovedAtExit files(Files());
            std::raise(SIGHUP);
            std::_Exit(4); // no exit handler: only the signal could have removed them
        },
        testing::ExitedWithCode(4), "");
    EXPECT_TRUE(fs::exists(dir.file("a.ini")));
}

} // namespace
} // namespace qv
