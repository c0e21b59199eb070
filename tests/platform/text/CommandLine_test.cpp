#include "platform/text/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using qv::SplitCommandLine;
using Words = std::vector<std::string>;

namespace {

struct SplitCase {
    std::string commandLine;
    Words words;
};

// The documented behaviour of CommandLineToArgvW and of the Visual C++ run-time (2008 and
// later): Microsoft's "Parsing C++ command-line arguments" table, the program-name rule of
// the run-time's parse_cmdline, and "" inside a quoted run.
TEST(SplitCommandLine, FollowsTheWindowsRules) {
    const SplitCase cases[] = {
        // Blanks and tabs separate, runs of them count once, none at the ends.
        {"prog", {"prog"}},
        {"prog a b", {"prog", "a", "b"}},
        {"prog  a \t b\t", {"prog", "a", "b"}},
        {"prog\ta", {"prog", "a"}},
        {"prog a\nb", {"prog", "a\nb"}}, // a line feed does not separate
        // Microsoft's table.
        {"prog \"a b c\" d e", {"prog", "a b c", "d", "e"}},
        {"prog \"ab\\\"c\" \"\\\\\" d", {"prog", "ab\"c", "\\", "d"}},
        {"prog a\\\\\\b d\"e f\"g h", {"prog", "a\\\\\\b", "de fg", "h"}},
        {"prog a\\\\\\\"b c d", {"prog", "a\\\"b", "c", "d"}},
        {"prog a\\\\\\\\\"b c\" d e", {"prog", "a\\\\b c", "d", "e"}},
        {"prog a\"b\"\" c d", {"prog", "ab\" c d"}},
        // Backslashes before a quote: 2n give n and a quote that toggles, 2n+1 give n and
        // a literal quote; elsewhere they are literal.
        {"prog \\\"a", {"prog", "\"a"}},
        {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
        {"prog \"a\\\\\"", {"prog", "a\\"}},
        {"prog C:\\dir\\ x", {"prog", "C:\\dir\\", "x"}},
        {"prog \"C:\\dir\\\\\" x", {"prog", "C:\\dir\\", "x"}},
        {"prog \\\\server\\share", {"prog", "\\\\server\\share"}},
        // "" inside a quoted run is a literal quote and the run goes on.
        {"prog \"a\"\"b\"", {"prog", "a\"b"}},
        {"prog \"\"\"\"", {"prog", "\""}},
        {"prog \"\"\"a b\"\"\"", {"prog", "\"a b\""}},
        {"prog a\"\"b", {"prog", "ab"}},
        // Empty words and unclosed quotes.
        {"prog \"\"", {"prog", ""}},
        {"prog a \"\" b", {"prog", "a", "", "b"}},
        {"prog \"a b", {"prog", "a b"}},
        {"prog \"", {"prog", ""}},
        // The program name: quotes toggle, backslashes are ordinary.
        {"\"C:\\My Apps\\x.exe\" arg", {"C:\\My Apps\\x.exe", "arg"}},
        {"C:\\\"My Apps\"\\x.exe arg", {"C:\\My Apps\\x.exe", "arg"}},
        {"\"prog\\\" a", {"prog\\", "a"}},
        {"\"a b\"c d", {"a bc", "d"}},
        {"pr\"o g\" a", {"pro g", "a"}},
        {"\"\" a", {"", "a"}},
        {"\"unclosed program", {"unclosed program"}},
        {"\"", {""}},
        {"\\\"prog a", {"\\prog a"}},
        // A blank first gives an empty program name, as on Windows.
        {" doc.pdf", {"", "doc.pdf"}},
        {"\t", {""}},
        // UTF-8 passes byte for byte.
        {"\"D:\\Fichiers été\\x.exe\" «a b» \"日本 語\"",
         {"D:\\Fichiers été\\x.exe", "«a", "b»", "日本 語"}},
        // The text ends at its first NUL, as a Windows string does.
        {std::string("prog a\0b c", 10), {"prog", "a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.commandLine), c.words) << "command line: " << c.commandLine;
}

TEST(SplitCommandLine, AnEmptyTextHasNoWords) {
    EXPECT_TRUE(SplitCommandLine("").empty());
    EXPECT_TRUE(SplitCommandLine(std::string("\0prog", 5)).empty());
}

// The quoting Windows programs use for arguments (backslashes doubled before a quote and
// before the closing quote, quotes escaped) is undone exactly.
std::string Quote(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos)
        return word;
    std::string out = "\"";
    size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        out.push_back(c);
        backslashes = 0;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

TEST(SplitCommandLine, GivesBackWordsQuotedTheWindowsWay) {
    const Words words = {"C:\\Program Files\\x.exe",
                         "",
                         "a b",
                         "a\"b",
                         "a\\\"b",
                         "C:\\dir\\",
                         "C:\\my dir\\",
                         "\\\\\"",
                         "\"\"",
                         "tab\there",
                         "ü é"};
    std::string commandLine = "\"" + words.front() + "\"";
    for (size_t i = 1; i < words.size(); ++i)
        commandLine += " " + Quote(words[i]);
    EXPECT_EQ(SplitCommandLine(commandLine), words) << commandLine;
}

// The command lines of the APP examples, after the folder has been removed.
TEST(SplitCommandLine, SplitsTheLaunchExamples) {
    EXPECT_EQ(SplitCommandLine("B.EXE \\C.TXT"), (Words{"B.EXE", "\\C.TXT"}));
    EXPECT_EQ(SplitCommandLine("\"\\X.EXE\" /S"), (Words{"\\X.EXE", "/S"}));
    EXPECT_EQ(SplitCommandLine(" D:\\DOC.PDF"), (Words{"", "D:\\DOC.PDF"}));
}

} // namespace
