#pragma once

#include <exception>
#include <functional>

namespace qv::ui {

// Runs an event handler of the program; an error it lets through is the program's
// unhandled error, which ends it.
void InvokeHandler(const std::function<void()>& handler);
void ReportUnhandledError(const std::exception& error);
// Whether an unhandled error has ended the program.
bool EndedByUnhandledError();

// The toolkit's side of the end after an unhandled error: hides every window and ends the
// event loop with status 1.
void EndEventLoopAfterError();

} // namespace qv::ui
