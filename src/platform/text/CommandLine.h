#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Splits a Windows command line into its words by the rules Windows programs use for their
// arguments (CommandLineToArgvW, and the C run-time of Visual C++ 2008 and later):
// - Words are separated by runs of blanks and tabs; no other character separates.
// - The first word, the program name, has its own rule: a quote starts or ends a quoted
//   run and is dropped; backslashes are ordinary characters; the word ends at a blank or
//   tab outside a quoted run.
// - In the other words, 2n backslashes followed by a quote give n backslashes, and the
//   quote starts or ends a quoted run; 2n+1 backslashes followed by a quote give n
//   backslashes and a literal quote; backslashes not followed by a quote are literal.
//   Inside a quoted run, two quotes give one literal quote and the run goes on.
// - A quoted run that is never closed lasts to the end; '""' alone is an empty word.
// The text is UTF-8 (only ASCII bytes have a meaning); it ends at its first NUL byte, as a
// Windows string does. An empty text gives no words; a text that starts with a blank has an
// empty first word.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

} // namespace qv
