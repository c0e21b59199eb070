#pragma once

#include "platform/ui/ControlArray.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "screens/ScreenCollection.h"
#include "targets/LaunchHost.h"

#include <string>

namespace qv {

struct QVGlobals;

// The controls of the main window that a screen is shown on; the window owns them.
struct ScreenControls {
    // Graphics frame with the overlay pictures.
    ui::PictureBox& GrFrame;
    ui::ControlArray<ui::PictureBox>& OverlayPic;
    // User-button frame with the user buttons and their captions (2k - 1 front, 2k back).
    ui::PictureBox& UButtonFrame;
    ui::ControlArray<ui::PictureBox>& UserButton;
    ui::ControlArray<ui::Label>& UserButtonCap;
    // Control buttons: Back (1), Help (2), Exit (3) and their captions.
    ui::ControlArray<ui::PictureBox>& ControlButton;
    ui::ControlArray<ui::Label>& ControlButtonCap;
    // URL button; captions (0) back, (1) front.
    ui::PictureBox& URLButton;
    ui::ControlArray<ui::Label>& URLButtonCap;
    ui::TextBox& TipsText;
    // Hidden button faces, up and pressed, of user and control buttons.
    ui::PictureBox& UpPic;
    ui::PictureBox& DownPic;
    ui::PictureBox& UpCntlPic;
    ui::PictureBox& DownCntlPic;
};

// The window the screens are shown on, as the screens see it. The shell's main window
// implements it; the screens reach the window only through here.
class ScreenWindow : public LaunchHost {
public:
    virtual ScreenControls& Controls() = 0;
    // The application-wide variables.
    virtual QVGlobals& Globals() = 0;
    // The screen catalogue, keyed by spec.
    virtual ScreenCollection& Catalogue() = 0;
    // The global tip font spec and tip text.
    virtual const std::string& TipFontSpec() const = 0;
    virtual const std::string& TipText() const = 0;
    // Closes the window, which ends the program.
    virtual void CloseWindow() = 0;
};

} // namespace qv
