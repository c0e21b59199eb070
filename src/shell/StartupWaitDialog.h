#pragma once

#include "platform/ui/Timer.h"

#include <memory>

namespace qv {

class LoadingDBox;

// The wait dialog of start-up. It is made and shown only once loading has taken longer than
// a moment: a disc that loads at once shows its menu without a dialog flashing before it, and
// without the cost of a second window. Like the dialog's animation, the moment is noticed only
// while start-up lets pending events be processed (once per screen loaded, at the layout's
// steps).
class StartupWaitDialog {
public:
    // The dialog shows once this many milliseconds have passed; at once for 0 or less.
    explicit StartupWaitDialog(int delayMilliseconds);
    ~StartupWaitDialog();
    StartupWaitDialog(const StartupWaitDialog&) = delete;
    StartupWaitDialog& operator=(const StartupWaitDialog&) = delete;

    // The dialog, made and shown now if it was not yet.
    LoadingDBox& ShowNow();
    // Closes the dialog if it was shown; the delay no longer shows it.
    void Close();

private:
    ui::Timer m_delay;
    std::unique_ptr<LoadingDBox> m_dialog;
};

} // namespace qv
