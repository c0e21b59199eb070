/*
 * Puts off making the wait dialog until a delay has passed; the timer and direct callers share
 * ShowNow, which makes it at most once.
 */
#include "shell/StartupWaitDialog.h"

#include "targets/LoadingDBox.h"

namespace qv {

StartupWaitDialog::StartupWaitDialog(int delayMilliseconds) {
    m_delay.setEnabled(false);
    if (delayMilliseconds <= 0) {
        ShowNow();
        return;
    }
    m_delay.onTimer = [this] { ShowNow(); };
    m_delay.setInterval(delayMilliseconds);
    m_delay.setEnabled(true);
}

StartupWaitDialog::~StartupWaitDialog() {
    Close();
}

LoadingDBox& StartupWaitDialog::ShowNow() {
    m_delay.setEnabled(false);
    if (!m_dialog) {
        m_dialog = std::make_unique<LoadingDBox>();
        m_dialog->show();
    }
    return *m_dialog;
}

void StartupWaitDialog::Close() {
    // Stopping the timer first keeps a pending tick from opening the dialog after loading has
    // ended.
    m_delay.setEnabled(false);
    if (m_dialog)
        m_dialog->close();
}

} // namespace qv
