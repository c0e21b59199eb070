/*
 * Checks how ParseProgramOptions turns a list of arguments into an action, option values and an
 * error text, and what HelpText and VersionText print. A table runs whole argument lists through
 * the parser and compares the action and the exact message; the other tests look at the values
 * that come with an action and at the program name put into the texts. The lists hold only the
 * arguments proper, so an empty one stands for a plain start.
 */
#include "program/ProgramOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using Action = ProgramOptions::Action;

TEST(ProgramOptionsTest, ActionsAndUsageErrors) {
    // The rows also fix which rule wins. A lone double dash ends the options, so --check after it
    // is a disc name and the menu runs; --watch with --json gets the message that --json goes with
    // --check, because watching does not count as a check.
    const struct {
        std::vector<std::string> arguments;
        Action action;
        const char* error;
    } cases[] = {
        {{}, Action::RunMenu, ""},
        {{"/media/cd"}, Action::RunMenu, ""},
        {{"--help"}, Action::ShowHelp, ""},
        {{"-h"}, Action::ShowHelp, ""},
        {{"--version"}, Action::ShowVersion, ""},
        {{"--check"}, Action::CheckDisc, ""},
        {{"--check", "--json", "--lang", "GERMAN", "disc"}, Action::CheckDisc, ""},
        {{"--preview", "out"}, Action::PreviewDisc, ""},
        {{"--preview=out", "--lang=DEFAULT", "disc"}, Action::PreviewDisc, ""},
        {{"--", "--check"}, Action::RunMenu, ""},
        {{"--watch", "disc"}, Action::WatchDisc, ""},
        {{"--watch", "--lang", "GERMAN", "disc"}, Action::WatchDisc, ""},
        {{"--watch", "--check"},
         Action::UsageError,
         "Qv32: --watch cannot be used with --check or --preview (try Qv32 --help)"},
        {{"--watch", "--json"},
         Action::UsageError,
         "Qv32: --json goes with --check (try Qv32 --help)"},
        {{"--verbose"}, Action::UsageError, "Qv32: unknown argument '--verbose' (try Qv32 --help)"},
        {{"--help", "x"}, Action::UsageError, "Qv32: --help goes alone (try Qv32 --help)"},
        {{"a", "b"}, Action::UsageError, "Qv32: unexpected argument 'b' (try Qv32 --help)"},
        {{"--json"}, Action::UsageError, "Qv32: --json goes with --check (try Qv32 --help)"},
        {{"--lang", "GERMAN"},
         Action::UsageError,
         "Qv32: --lang goes with --check, --preview or --watch (try Qv32 --help)"},
        {{"--check", "--lang"},
         Action::UsageError,
         "Qv32: --lang needs a language key (try Qv32 --help)"},
        {{"--preview"},
         Action::UsageError,
         "Qv32: --preview needs an output folder (try Qv32 --help)"},
        {{"--check", "--preview", "out"},
         Action::UsageError,
         "Qv32: --check and --preview cannot be used together (try Qv32 --help)"},
    };
    for (const auto& c : cases) {
        const ProgramOptions options = ParseProgramOptions(c.arguments);
        // EXPECT_EQ does not stop the loop, so the printed arguments tell which row failed.
        EXPECT_EQ(options.action, c.action) << testing::PrintToString(c.arguments);
        EXPECT_EQ(options.error, c.error) << testing::PrintToString(c.arguments);
    }
}

TEST(ProgramOptionsTest, TheValuesOfTheOptions) {
    const ProgramOptions check =
        ParseProgramOptions({"--check", "--json", "--lang", "GERMAN", "/media/cd"});
    EXPECT_TRUE(check.json);
    EXPECT_EQ(check.language, "GERMAN");
    EXPECT_EQ(check.disc, "/media/cd");
    // After the double dash even a name that starts with a dash is taken as the disc.
    const ProgramOptions preview = ParseProgramOptions({"--preview=out", "--", "-disc"});
    EXPECT_EQ(preview.outputFolder, "out");
    EXPECT_EQ(preview.disc, "-disc");
    EXPECT_TRUE(preview.language.empty());
    // The second parameter replaces the default Qv32 both in front of the message and in the hint
    // at its end.
    EXPECT_EQ(ParseProgramOptions({"--bad"}, "quorvel").error,
              "quorvel: unknown argument '--bad' (try quorvel --help)");
}

TEST(ProgramOptionsTest, HelpAndVersionNameTheProgram) {
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(HelpText().rfind("Usage: Qv32 [DISC]\n", 0), 0u);
    EXPECT_NE(HelpText("quorvel").find("quorvel --check [--json] [--lang KEY] [DISC]\n"),
              std::string::npos);
    EXPECT_NE(HelpText("quorvel").find("quorvel --watch [--lang KEY] [DISC]\n"), std::string::npos);
    EXPECT_EQ(VersionText().rfind("Qv32 (Quorvel) ", 0), 0u);
    EXPECT_EQ(VersionText().back(), '\n');
}

} // namespace
} // namespace qv
