#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One target of a batch file: a line that holds a comma.
struct BatchLine {
    std::size_t number{0}; // from 1, counting the lines as the batch runner splits them
    std::string kind;      // before the first comma, upper-cased and trimmed
    std::string argument;  // after the first comma, trimmed
};

struct BatchFile {
    std::vector<BatchLine> targets;
    // Every line as the runner splits them, numbered from 1 by their place here.
    std::vector<std::string> lines;
    // Line feeds that end no line: a file written with LF alone is one long line.
    bool hasLoneLineFeeds{false};
};

// Reads a batch file (a DOS path) in the system code page. Lines end at CR LF or at a lone
// CR; a line without a comma is no target. Nothing when the file cannot be read.
std::optional<BatchFile> ReadBatchFile(std::string_view dosPath);

// Whether a target line is meant as a remark: its kind starts with ';', '#' or '::', or is
// the word REM. The runner hands it on like any other, and its kind does nothing.
bool IsRemark(const BatchLine& line);

} // namespace qv
