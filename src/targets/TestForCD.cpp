#include "targets/TestForCD.h"

#include "platform/paths/DosPath.h"
#include "services/QVUtilities.h"
#include "targets/NoCD.h"

namespace qv {

namespace {

// A drive test that fails with an error counts as a missing medium.
bool DriveReadable(const std::string& path) {
    try {
        return DriveExists(DriveOf(path));
    } catch (...) {
        return false;
    }
}

void AskWithDialog(const std::string& message) {
    NoCD dialog;
    dialog.Ask(message);
}

} // namespace

bool VerifyMedia(const std::string& path, bool prompt) {
    return VerifyMedia(path, prompt, AskWithDialog);
}

bool VerifyMedia(const std::string& path, bool prompt,
                 const std::function<void(const std::string& message)>& askForMedium) {
    bool result = true;
    // Started from a network share: there is no removable medium to test.
    if (dos::CurrentDirectory().starts_with("\\\\"))
        return result;

    const std::string normalised = NormalizePath(path);
    while (!DriveReadable(normalised)) {
        if (!prompt) {
            result = false;
            break;
        }
        try {
            askForMedium(NoCDMessage(normalised));
        } catch (...) {
            // A dialog that cannot be shown is passed over; the drive is tested again.
        }
    }
    return result;
}

} // namespace qv
