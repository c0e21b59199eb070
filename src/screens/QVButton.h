#pragma once

#include "screens/ButtonTexts.h"
#include "services/SettingsMgr.h"

#include <cstdint>
#include <memory>
#include <optional>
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

    const std::string& ButtonType() const { return *m_buttonType; }
    std::string_view ButtonPath() const { return m_texts.Get(ButtonTexts::Path); }

    // Binds the button to its spec and presentation type ("Button" or "RollOver") and reads
    // its section, with the NT targets where `globals` names an NT system. Reports nothing:
    // a missing file or section gives empty texts. A screen that creates the button lends
    // the reader of its own section (`screenKeys`): a button in the screen's file is read
    // from the same look at the file, in the same run of reads; one in another file has a
    // store bound like the screen's (SettingsMgr::SetPathLike).
    void Init(std::string_view bpath, std::string_view butType, const QVGlobals& globals,
              const SettingsMgr::SectionReader* screenKeys = nullptr);

    std::string_view ToolTip() const { return m_texts.Get(ButtonTexts::ToolTip); }
    void SetToolTip(std::string_view text) { m_texts.Set(ButtonTexts::ToolTip, text); }
    std::string_view TextToolTip() const { return m_texts.Get(ButtonTexts::TextToolTip); }
    void SetTextToolTip(std::string_view text) { m_texts.Set(ButtonTexts::TextToolTip, text); }
    std::string_view Title() const { return m_texts.Get(ButtonTexts::Title); }
    void SetTitle(std::string_view text) { m_texts.Set(ButtonTexts::Title, text); }
    const std::string& FontSpec() const { return m_fontSpec ? *m_fontSpec : NoText(); }

    std::string_view Target() const { return m_texts.Get(ButtonTexts::Target); }
    const std::string& TargetType() const { return *m_targetType; }
    // The target grammar: sets TargetType and Target from a target text.
    void SetTarget(std::string_view text);

    int16_t CapTop() const { return m_capTop; }
    int16_t CapLeft() const { return m_capLeft; }
    bool WasOver() const { return m_wasOver; }

    // Presentation. The main window lends the button a face picture and two caption labels
    // each time a screen shows it; none of them is owned. UpPic and DownPic are none for the
    // URL button.
    ui::PictureBox* Button() const { return m_controls ? m_controls->button : nullptr; }
    ui::Label* CapFront() const { return m_controls ? m_controls->capFront : nullptr; }
    ui::Label* CapBack() const { return m_controls ? m_controls->capBack : nullptr; }
    ui::PictureBox* UpPic() const { return m_controls ? m_controls->upPic : nullptr; }
    ui::PictureBox* DownPic() const { return m_controls ? m_controls->downPic : nullptr; }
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
    static const std::string& NoText();
    // The target grammar: sets TargetType and gives the argument text.
    std::string TargetOf(std::string_view text, std::string_view ownFile);
    // The same before the argument is made: a part of `text`, to be put in upper case or
    // kept as written, or a text of its own.
    struct TargetArgument {
        std::string_view part;
        bool upper{false};
        std::optional<std::string> made;
    };
    TargetArgument ParseTarget(std::string_view text, std::string_view ownFile);

    // A disc holds many buttons: the button's own texts share one block, texts that take
    // one of a few values point to shared constants, and a font of the button's own, which
    // few have, is held apart.
    QVForm* m_owner{nullptr};
    ButtonTexts m_texts;
    std::unique_ptr<const std::string> m_fontSpec; // none: empty
    int16_t m_capTop{0};
    int16_t m_capLeft{0};
    bool m_wasOver{false};
    const std::string* m_targetType{&NoText()};
    // "Button" and "RollOver" are shared; another type is held in m_otherType.
    const std::string* m_buttonType{&NoText()};
    std::unique_ptr<const std::string> m_otherType;
    // The controls lent by the last display; none before the first, as most buttons of a
    // disc are never shown.
    struct Controls {
        ui::PictureBox* button{nullptr};
        ui::Label* capFront{nullptr};
        ui::Label* capBack{nullptr};
        ui::PictureBox* upPic{nullptr};
        ui::PictureBox* downPic{nullptr};
    };
    Controls& Shown();
    std::unique_ptr<Controls> m_controls;
};

} // namespace qv
