/*
 * Checks how command-line arguments are turned into an action and an error text, and how the help
 * and version texts begin. The parser gets plain string lists, so no program is started.
 */
#include "shell/ProgramOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using Action = ProgramOptions::Action;

TEST(ProgramOptionsTest, NoArgumentRunsTheMenuAndEveryOtherIsAUsageError) {
    const struct {
        std::vector<std::string> arguments;
        Action action;
        const char* error;
    } cases[] = {
        {{}, Action::RunMenu, ""},
        {{"--help"}, Action::ShowHelp, ""},
        {{"-h"}, Action::ShowHelp, ""},
        {{"--version"}, Action::ShowVersion, ""},
        {{"--verbose"}, Action::UsageError, "Qv32: unknown argument '--verbose' (try Qv32 --help)"},
        {{"D:\\"}, Action::UsageError, "Qv32: unknown argument 'D:\\' (try Qv32 --help)"},
        {{"--help", "x"}, Action::UsageError, "Qv32: unknown argument 'x' (try Qv32 --help)"},
    };
    for (const auto& c : cases) {
        const ProgramOptions options = ParseProgramOptions(c.arguments);
        EXPECT_EQ(options.action, c.action) << testing::PrintToString(c.arguments);
        EXPECT_EQ(options.error, c.error);
    }
}

TEST(ProgramOptionsTest, HelpAndVersionNameTheProgram) {
    // A search limited to position 0 matches only at the very start, so these are prefix checks
    // that leave the rest of each text free.
    EXPECT_EQ(HelpText().rfind("Usage: Qv32 [--help | --version]\n", 0), 0u);
    EXPECT_EQ(VersionText().rfind("Qv32 (Quorvel) ", 0), 0u);
    EXPECT_EQ(VersionText().back(), '\n');
}

} // namespace
} // namespace qv
