/*
 * Splits a command line in one pass from left to right. One index runs through both stages, first
 * the program name and then a loop that gathers one argument per round, so each stage starts where
 * the last one stopped.
 */
#include "platform/text/CommandLine.h"

namespace qv {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    if (const size_t nul = commandLine.find('\0'); nul != std::string_view::npos)
        commandLine = commandLine.substr(0, nul);
    std::vector<std::string> words;
    if (commandLine.empty())
        return words;

    // The program name: quotes toggle, nothing is escaped.
    size_t i = 0;
    std::string word;
    bool quoted = false;
    for (; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && IsBlank(c))
            break;
        else
            word.push_back(c);
    }
    // Added even when empty, so the first argument always lands at index 1.
    words.push_back(std::move(word));

    // The arguments.
    while (true) {
        while (i < commandLine.size() && IsBlank(commandLine[i]))
            ++i;
        if (i >= commandLine.size())
            break;
        word.clear();
        quoted = false;
        // The blanks are skipped and the end is ruled out, so each round takes at least one
        // character and the outer loop ends.
        while (i < commandLine.size()) {
            const char c = commandLine[i];
            if (!quoted && IsBlank(c))
                break;
            if (c == '\\') {
                // The whole run is counted first, because its meaning depends on the character
                // after it. Three backslashes and a quote give 3 / 2 = 1 backslash, and the odd
                // one left makes the quote literal.
                size_t backslashes = 0;
                while (i < commandLine.size() && commandLine[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < commandLine.size() && commandLine[i] == '"') {
                    word.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        word.push_back('"');
                        ++i;
                    }
                    // An even count leaves the quote to the quote rule below.
                } else {
                    word.append(backslashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
                    word.push_back('"'); // "" inside a quoted run: a literal quote
                    // Both quotes are passed and the quoted state stays on, so "a""b" gives a"b.
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            word.push_back(c);
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

} // namespace qv
