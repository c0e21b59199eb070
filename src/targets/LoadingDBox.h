#pragma once

#include "platform/ui/ControlArray.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "targets/LaunchHost.h"

#include <string>

namespace qv {

// The wait dialog: a borderless white window without a task-bar entry that shows a turning
// compact disc on a teal panel and, optionally, one line of text. It animates only while
// pending events are processed.
class LoadingDBox : public ui::Window {
public:
    LoadingDBox();
    ~LoadingDBox() override;

    // The animation interval in milliseconds.
    int Speed() const { return AnimatTimer.interval(); }
    void SetSpeed(int iVal) { AnimatTimer.setInterval(iVal); }
    std::string Label() const { return StatusLabel(0).caption(); }
    void SetLabel(const std::string& sVal);

    int FrameIndex() const { return m_frameIndex; }

    // The user's way out of the wait that the dialog stands for: from now on Escape, or
    // closing the dialog through the window manager, asks "Stop waiting?" (Yes and No, the
    // question icon, the disc's title) through the host; Yes stops the wait, and the dialog
    // stays until its owner closes it. Without it the dialog takes neither.
    void OfferStop(LaunchHost& host);
    // Whether the user chose to stop the wait.
    bool StopRequested() const { return m_stopRequested; }

    // The four animation frames, hidden, each sized to its picture.
    ui::PictureBox Pic0{*this};
    ui::PictureBox Pic1{*this};
    ui::PictureBox Pic2{*this};
    ui::PictureBox Pic3{*this};
    ui::Timer AnimatTimer;
    // (0) black, (1) yellow, 30 twips right and down of (0).
    ui::ControlArray<ui::Label> StatusLabel{*this};

    void Form_Load();
    void Form_Resize();
    void AnimatTimer_Timer();

    ui::PictureBox& Pic(int i);

private:
    void AskToStop();

    int m_frameIndex{0};
    LaunchHost* m_host{nullptr};
    bool m_asking{false};
    bool m_stopRequested{false};
    bool m_labelsInFront{false};
};

} // namespace qv
