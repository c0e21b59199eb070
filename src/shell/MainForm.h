#pragma once

#include "platform/ui/ControlArray.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Window.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenCollection.h"
#include "screens/ScreenWindow.h"

#include <memory>
#include <string>

namespace qv {

class QVForm;
class HiddenForm;
struct StartupSteps;

// The main window: borderless, carrying the program's task-bar entry, 7620 x 5070 twips centred on
// the screen until the layout sizes it to the background. It owns every control the screens are
// shown on (element 0 of each control array is a hidden template) and the application-wide
// variables.
class MainForm : public ui::Window, public ScreenWindow {
public:
    MainForm();
    ~MainForm() override;

    // Graphics frame with the overlay pictures.
    ui::PictureBox GrFrame{*this};
    ui::ControlArray<ui::PictureBox> OverlayPic{GrFrame};
    // User-button frame with the user buttons and their captions (2k - 1 front, 2k back).
    ui::PictureBox UButtonFrame{*this};
    ui::ControlArray<ui::PictureBox> UserButton{UButtonFrame};
    ui::ControlArray<ui::Label> UserButtonCap{UButtonFrame};
    // Control-button frame: Back (1), Help (2), Exit (3), their captions, the OS label.
    ui::PictureBox CButtonFrame{*this};
    ui::ControlArray<ui::PictureBox> ControlButton{CButtonFrame};
    ui::ControlArray<ui::Label> ControlButtonCap{CButtonFrame};
    ui::Label OSVersionLabel{CButtonFrame};
    // URL button, in front of the control-button frame where they overlap; captions (0) back,
    // (1) front.
    ui::PictureBox URLButton{*this};
    ui::ControlArray<ui::Label> URLButtonCap{URLButton};
    // Tip pane.
    ui::TextBox TipsText{*this};
    // Hidden pictures: button faces up and pressed, and the picture loader's scratch picture.
    ui::PictureBox UpPic{*this};
    ui::PictureBox DownPic{*this};
    ui::PictureBox UpCntlPic{*this};
    ui::PictureBox DownCntlPic{*this};
    ui::PictureBox TempPic{*this};

    // Settings, filled from the [Global] section.
    std::string FirstScreenSpec;
    std::string TextToolTip;
    std::string TextTipsFont;
    std::string TextTipsBackground;
    std::string BkgndBitmap;
    std::string AcrobatInstallPath;
    std::string AcrobatNotInstalledString;
    std::string ErrNoExecute;
    std::string ErrNoPDFView;
    bool ShowOSType{false};
    // The screen catalogue, keyed by spec.
    ScreenCollection Screens;

    // Start-up: everything from the task-bar entry to the first screen (the steps that read
    // and show the definitions come from `steps`). Returns false when start-up ended the
    // program (a start-up error was reported).
    bool Form_Load(const StartupSteps& steps);
    // Closes the hidden task-bar window; the program is ending.
    void Form_Unload();
    // The hidden task-bar window, once Form_Load has loaded it.
    HiddenForm* TaskBarEntry() const { return m_hiddenForm.get(); }

    // ScreenWindow.
    ScreenControls& Controls() override { return m_controls; }
    QVGlobals& Globals() override { return m_globals; }
    ScreenCollection& Catalogue() override { return Screens; }
    const std::string& TipFontSpec() const override { return TextTipsFont; }
    const std::string& TipText() const override { return TextToolTip; }
    void CloseWindow() override { close(); }
    // LaunchHost.
    void SetMainWindowEnabled(bool enabled) override { setEnabled(enabled); }
    ui::MessageAnswer ShowMessage(const std::string& text, ui::MessageButtons buttons,
                                  ui::MessageIcon icon, const std::string& title) override;
    bool ProgramEnding() const override { return m_unloaded; }

private:
    QVGlobals m_globals;
    ScreenControls m_controls{
        GrFrame,       OverlayPic,       UButtonFrame, UserButton,   UserButtonCap,
        ControlButton, ControlButtonCap, URLButton,    URLButtonCap, TipsText,
        UpPic,         DownPic,          UpCntlPic,    DownCntlPic};
    std::unique_ptr<HiddenForm> m_hiddenForm;
    bool m_unloaded{false};
};

} // namespace qv
