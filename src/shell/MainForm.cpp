#include "shell/MainForm.h"

#include "platform/base/ProductTitles.h"
#include "platform/paths/DosPath.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/Events.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pointer.h"
#include "screens/QVForm.h"
#include "services/QVUtilities.h"
#include "shell/HiddenForm.h"
#include "shell/Startup.h"
#include "shell/StartupWaitDialog.h"
#include "targets/LoadingDBox.h"

namespace qv {

namespace {

constexpr ui::Colour LightGrey = ui::Rgb(192, 192, 192);

void SetSystemFont(ui::Control& c) {
    c.setFontName("System");
    c.setFontSize(9.75);
    c.setFontBold(true);
}

void DesignCaption(ui::Label& caption) {
    caption.setTransparent(true);
    caption.setAlignment(ui::Alignment::Centre);
}

// The controls as designed; the layout places and sizes them later.
void Design(MainForm& f) {
    f.GrFrame.move(100, 100, 3900, 3600);
    f.OverlayPic(0).setVisible(false);
    f.OverlayPic(0).setAutoSize(true);

    f.UButtonFrame.move(4100, 100, 3400, 3900);
    f.UButtonFrame.setBackColour(LightGrey);
    f.UserButton(0).move(0, 0, 2400, 495);
    f.UserButton(0).setVisible(false);
    ui::Label& userCap = f.UserButtonCap(0);
    userCap.move(0, 0, 2400, 255);
    userCap.setVisible(false);
    userCap.setTextColour(ui::Rgb(0, 255, 255));
    DesignCaption(userCap);
    SetSystemFont(userCap);

    f.CButtonFrame.move(4100, 4000, 3400, 1000);
    f.ControlButton(0).move(0, 0, 1000, 375);
    f.ControlButton(0).setVisible(false);
    ui::Label& controlCap = f.ControlButtonCap(0);
    controlCap.move(0, 0, 1000, 255);
    controlCap.setVisible(false);
    DesignCaption(controlCap);
    SetSystemFont(controlCap);

    f.OSVersionLabel.move(0, 0, 3375, 255);
    f.OSVersionLabel.setTextColour(ui::Rgb(255, 255, 255));
    f.OSVersionLabel.setTransparent(true);
    f.OSVersionLabel.setAlignment(ui::Alignment::Right);
    f.OSVersionLabel.setFontName("Arial");
    f.OSVersionLabel.setFontSize(6.75);

    f.URLButton.move(240, 240, 2175, 290);
    ui::Label& urlBack = f.URLButtonCap(0);
    urlBack.move(0, 0, 2175, 375);
    DesignCaption(urlBack);
    ui::Label& urlFront = f.URLButtonCap.load(1);
    urlFront.setVisible(true);

    f.TipsText.move(150, 4050, 3800, 900);
    f.TipsText.setBorder(true);
    f.TipsText.setBackColour(ui::Rgb(255, 255, 255));
    SetSystemFont(f.TipsText);

    for (ui::PictureBox* face : {&f.UpPic, &f.DownPic, &f.UpCntlPic, &f.DownCntlPic})
        face->setVisible(false);
    f.TempPic.setVisible(false);
    f.TempPic.setAutoSize(true);
}

} // namespace

MainForm::MainForm()
    // The main window carries the program's task-bar entry itself: a window kept off the
    // screen for it is pulled onto the screen by window managers, or tiled.
    : ui::Window(ui::WindowStyle{.border = false,
                                 .taskBarEntry = true,
                                 .minMaxButtons = false,
                                 .closeButton = false,
                                 .resizable = false}) {
    setBackColour(LightGrey);
    move(left(), top(), 7620, 5070);
    centreOnScreen();
    setCaption(ApplicationTitle);
    setIcon(ui::ProgramIcon());
    setMouseIcon(ui::PointingHandPointer());
    Design(*this);
    onUnload = [this] { Form_Unload(); };
}

MainForm::~MainForm() = default;

bool MainForm::Form_Load(const StartupSteps& steps) {
    // The window of the task-bar entry, tied to this window. It is never mapped: the main
    // window carries the entry (see the constructor), and closing it closes this one.
    m_hiddenForm = std::make_unique<HiddenForm>();
    m_hiddenForm->Parent = this;
    m_hiddenForm->move(-12000, -12000);
    StartupWaitDialog wait(steps.waitDialogDelay);
    ui::ProcessPendingEvents();

    // Relative paths from here on are the program folder's: dolang.ini, the configuration.
    dos::SetCurrentDirectory(dos::ProgramFolder());
    m_globals.OSVersionText = GetOSVersionText();
    m_globals.ConfigPath = steps.getConfigPath ? steps.getConfigPath() : std::string();

    try {
        if (steps.loadGlobalSettings)
            steps.loadGlobalSettings(*this, m_globals.ConfigPath);
    } catch (const Error& e) {
        // The report is given with the dialog up, however soon the error came.
        LoadingDBox& dialog = wait.ShowNow();
        if (steps.reportStartupError) {
            steps.reportStartupError(e, dialog, *this);
        } else {
            dialog.close();
            close();
        }
        return false;
    }

    if (steps.layoutMainWindow)
        steps.layoutMainWindow(*this);
    ui::SetProgramPointerImage(mouseIcon());
    show();
    if (steps.showScreen)
        steps.showScreen(*this, FirstScreenSpec);
    wait.Close();
    return true;
}

ui::MessageAnswer MainForm::ShowMessage(const std::string& text, ui::MessageButtons buttons,
                                        ui::MessageIcon icon, const std::string& title) {
    return ui::ShowMessage(text, buttons, icon, title);
}

void MainForm::Form_Unload() {
    // A wait that runs ends now, so that the program ends as this window goes.
    m_unloaded = true;
    if (m_hiddenForm)
        m_hiddenForm->close();
}

} // namespace qv
