#pragma once

#include "authoring/check/CheckProblems.h"
#include "platform/base/Error.h"

#include <string>
#include <vector>

namespace qv {

// The problems as lines that editors and CI read, sorted by file and line:
// 'FILE:LINE: fatal|error|warning: text', or 'FILE: error: text' for a file as a whole. A
// problem that not every language of the scope has ends with the languages that have it
// ('(language GERMAN)'). One line each, ending in a line feed, with the control characters
// of the disc's texts escaped (TerminalText).
std::string CheckReportText(const std::vector<CheckProblem>& problems, const CheckScope& scope);

// The same as one JSON document: {"problems": [{"file", "line" (null for none), "severity"
// ("fatal", "error" or "warning"), "rule", "language" (the list of language keys), "text"}],
// "fatal": n, "errors": n, "warnings": n, "languages": [...], "configurationFiles": n}.
std::string CheckReportJson(const std::vector<CheckProblem>& problems, const CheckScope& scope);

// The one-line summary of a check, without a line end: what was found, in how many
// configuration files for how many languages, and for which languages the menu does not
// start ('1 fatal problem, 2 errors and no warnings in 2 configuration files for 4
// languages; the menu does not start for GERMAN').
std::string CheckSummary(const std::vector<CheckProblem>& problems, const CheckScope& scope);

// The name of a severity in the reports: "fatal", "error", "warning".
const char* SeverityName(DiscSeverity severity);

// One problem as a line of the report, without the languages and the line end.
std::string ProblemLine(const CheckProblem& problem);

// A text as one line of a report: line breaks become blanks.
std::string OneLine(std::string_view text);

// An error that the program raises, as one line: its description and its number ('Unable to
// find initial screen file <x.ini> (1002)').
std::string ErrorLine(const Error& error);

// A text as a JSON string: quotes, backslashes and every control character escaped, UTF-8
// characters kept as they are, and a byte of no UTF-8 sequence written as U+FFFD, so that
// the document is always valid.
std::string JsonString(std::string_view text);

} // namespace qv
