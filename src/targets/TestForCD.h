#pragma once

#include <functional>
#include <string>

namespace qv {

// The medium check before a launch (not the author's disc check, --check): whether the drive
// that holds `path` can be read. With `prompt` true, asks for the medium in a modal dialog
// after every failed test until the drive can be read again.
bool VerifyMedia(const std::string& path, bool prompt);

// The same medium check with the question put by `askForMedium`, which receives the message
// text and returns once the user has answered (the dialog above, or a test's stand-in).
bool VerifyMedia(const std::string& path, bool prompt,
                 const std::function<void(const std::string& message)>& askForMedium);

} // namespace qv
