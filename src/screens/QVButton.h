#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

namespace ui {
class Label;
class PictureBox;
} // namespace ui

class LaunchHost;
class QVForm;
class ScreenWindow;
struct QVGlobals;

// One button of the menu, read from one INI section named by its spec ('file|section').
// Init reads the section; writing Target runs the target grammar, which splits the
// target text into the kind (TargetType) and its argument text (Target).
//
// How the button is shown and how it reacts to the pointer and to a click are added next to
// this class by the display code. Its targets are run by the target code, to which the
// button only forwards.
class QVButton {
public:
    // The screen that shows the button at present; not owned.
    QVForm* Owner() const { return m_owner; }
    void SetOwner(QVForm* owner) { m_owner = owner; }

    const std::string& ButtonType() const { return m_buttonType; }
    const std::string& ButtonPath() const { return m_buttonPath; }

    // Binds the button to its spec and presentation type ("Button" or "RollOver") and reads
    // its section, with the NT targets where `globals` names an NT system. Reports nothing:
    // a missing file or section gives empty texts.
    void Init(std::string_view bpath, std::string_view butType, const QVGlobals& globals);

    const std::string& ToolTip() const { return m_toolTip; }
    void SetToolTip(std::string text) { m_toolTip = std::move(text); }
    const std::string& TextToolTip() const { return m_textToolTip; }
    void SetTextToolTip(std::string text) { m_textToolTip = std::move(text); }
    const std::string& Title() const { return m_title; }
    void SetTitle(std::string text) { m_title = std::move(text); }
    const std::string& FontSpec() const { return m_fontSpec; }

    const std::string& Target() const { return m_target; }
    const std::string& TargetType() const { return m_targetType; }
    // The target grammar: sets TargetType and Target from a target text.
    void SetTarget(std::string_view text);

    int16_t CapTop() const { return m_capTop; }
    int16_t CapLeft() const { return m_capLeft; }
    bool WasOver() const { return m_wasOver; }

    // Presentation. The main window lends the button a face picture and two caption labels
    // each time a screen shows it; none of them is owned. UpPic and DownPic are none for the
    // URL button.
    ui::PictureBox* Button() const { return m_button; }
    ui::Label* CapFront() const { return m_capFront; }
    ui::Label* CapBack() const { return m_capBack; }
    ui::PictureBox* UpPic() const { return m_upPic; }
    ui::PictureBox* DownPic() const { return m_downPic; }
    // Binds the face control: its tag becomes ButtonPath, its tool tip ToolTip.
    void SetButton(ui::PictureBox& buttonPic);
    void Display(ui::PictureBox& buttonPic, ui::Label& capFront, ui::Label& capBack,
                 ui::PictureBox* upPic, ui::PictureBox* downPic);
    bool Visible() const;
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    // Pressed and up looks ("Button" only) and the rollover underline ("RollOver" only).
    void Mouse_Down();
    void Mouse_Up();
    void Mouse_Move(bool overMe);
    // Whether (x, y), in the face's container units, lies on the face, edges included.
    bool UnderMouse(double x, double y) const;

    // Carries out the target on `window`, the window of the current screen, and returns the
    // spec of the screen to show next (empty: none).
    std::string Click(ScreenWindow& window);
    // Runs one target that is no navigation with the texts of the owning screen; true when it
    // succeeded.
    bool ProcessLaunchTarget(LaunchHost& host, const std::string& targType,
                             const std::string& targ);
    // Runs the targets of a batch file one after the other until one fails.
    void ProcessBatchTarget(LaunchHost& host, const std::string& batchFile);

private:
    QVForm* m_owner{nullptr};
    std::string m_buttonPath;
    std::string m_title;
    std::string m_toolTip;
    std::string m_textToolTip;
    std::string m_fontSpec;
    int16_t m_capTop{0};
    int16_t m_capLeft{0};
    std::string m_target;
    std::string m_targetType;
    std::string m_buttonType;
    bool m_wasOver{false};
    ui::PictureBox* m_button{nullptr};
    ui::Label* m_capFront{nullptr};
    ui::Label* m_capBack{nullptr};
    ui::PictureBox* m_upPic{nullptr};
    ui::PictureBox* m_downPic{nullptr};
};

} // namespace qv
