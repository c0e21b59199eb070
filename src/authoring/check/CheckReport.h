#pragma once

#include "authoring/check/CheckProblems.h"

#include <string>
#include <vector>

namespace qv {

// The problems as lines that editors and CI read: 'FILE:LINE: error: text', or
// 'FILE: error: text' for a file as a whole. One line each, ending in a line feed, with
// the control characters of the disc's texts escaped (TerminalText).
std::string CheckReportText(const std::vector<CheckProblem>& problems);

// The same as one JSON document: {"problems": [{"file", "line" (null for none), "severity",
// "text"}], "errors": n, "warnings": n}.
std::string CheckReportJson(const std::vector<CheckProblem>& problems);

// A text as a JSON string: quotes, backslashes and every control character escaped, UTF-8
// characters kept as they are, and a byte of no UTF-8 sequence written as U+FFFD, so that
// the document is always valid.
std::string JsonString(std::string_view text);

} // namespace qv
