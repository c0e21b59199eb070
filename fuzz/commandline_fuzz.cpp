// Splits arbitrary bytes as a command line: the words never hold more bytes than the text.
// Then takes the bytes as words (separated by 0x01, NUL bytes dropped, quotes dropped from
// the program name), quotes them as Windows programs quote their arguments, and checks that
// splitting gives those words back.
#include "platform/text/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The quoting that CommandLineToArgvW undoes: backslashes doubled before a quote and before
// the closing quote, quotes escaped.
std::string Quote(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos)
        return word;
    std::string out = "\"";
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < word.size() && word[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i == word.size()) {
            out.append(backslashes * 2, '\\');
            break;
        }
        if (word[i] == '"') {
            out.append(backslashes * 2 + 1, '\\');
            out.push_back('"');
        } else {
            out.append(backslashes, '\\');
            out.push_back(word[i]);
        }
    }
    out.push_back('"');
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t total = 0;
    for (const std::string& word : qv::SplitCommandLine(text))
        total += word.size();
    if (total > text.size())
        std::abort();

    std::vector<std::string> words(1);
    for (const char c : text) {
        if (c == '\x01')
            words.emplace_back();
        else if (c != '\0' && !(words.size() == 1 && c == '"'))
            words.back().push_back(c);
    }
    std::string commandLine = "\"" + words.front() + "\"";
    for (size_t i = 1; i < words.size(); ++i)
        commandLine += " " + Quote(words[i]);
    if (qv::SplitCommandLine(commandLine) != words)
        std::abort();
    return 0;
}
