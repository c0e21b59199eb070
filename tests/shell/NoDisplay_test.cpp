// The program started where no window can be shown: it says which display it could not
// open, in one line, and ends with status 1.
#include "support/ScratchDir.h"
#include "support/TestProcess.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>

namespace qv {
namespace {

struct Ended {
    int code{-1};
    std::string output; // what it wrote to standard output and standard error
};

// Runs the program built beside this test with the platform and the X and Wayland displays
// given (empty: none named), in a runtime folder of its own so that no other copy holds its lock.
Ended RunQv32(const std::string& display, const std::string& platform = "xcb",
              const std::string& wayland = "") {
    const test::ScratchDir scratch;
    const std::string program = test::HelperProgram("Qv32");
    EXPECT_TRUE(std::filesystem::exists(program)) << program;
    const std::string outputFile = scratch.file("output");
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(out, 0);
    const std::map<std::string, std::string> environment{
        {"DISPLAY", display},
        {"QT_QPA_PLATFORM", platform},
        {"WAYLAND_DISPLAY", wayland},
        {"XDG_RUNTIME_DIR", scratch.path().string()},
        {"XDG_STATE_HOME", scratch.path().string()},
        // Its folder holds no menu: the scratch folder stands for the disc, so that it does
        // not look for one among the mounted media.
        {"QUORVEL_DRIVE_D", scratch.path().string()},
    };
    Ended ended;
    {
        // Its standard error is the file; its standard output is ours.
        test::TestProcess child({program}, environment, out, 2);
        EXPECT_TRUE(child.waitForEnd(std::chrono::seconds(30)));
        ended.code = child.exitCode();
    }
    ::close(out);
    ended.output = scratch.read("output");
    return ended;
}

TEST(NoDisplay, TheProgramSaysWhichDisplayAndEndsWithStatusOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "Qv32: no display could be opened: DISPLAY is not set\n"},
        {":99999", "Qv32: no display could be opened: \":99999\"\n"},
    };
    for (const auto& [display, line] : cases) {
        const Ended ended = RunQv32(display);
        EXPECT_EQ(ended.code, 1) << "DISPLAY=" << display;
        EXPECT_EQ(ended.output, line) << "DISPLAY=" << display;
    }
}

// No platform named: X11 where a display opens, else the Wayland display; with neither
// usable the toolkit would abort.
TEST(NoDisplay, WithoutAnyUsableDisplayOfAnyKindTheProgramSaysSo) {
    const Ended ended = RunQv32("", "", "no-such-wayland-display");
    EXPECT_EQ(ended.code, 1);
    EXPECT_EQ(ended.output,
              "Qv32: no display could be opened: DISPLAY is not set, and the Wayland display "
              "\"no-such-wayland-display\" cannot be used\n");
}

} // namespace
} // namespace qv
