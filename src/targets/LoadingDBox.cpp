/*
 * Shows a small borderless dialog with a turning disc and an optional status text. The frames sit
 * in hidden picture boxes and serve only as sources: the timer paints them in turn onto the dialog
 * itself, beneath two labels holding the same text. SetLabel changes the text and has Form_Resize
 * fit the dialog around it. Once OfferStop has supplied a host, Escape or closing by the user asks
 * whether to stop waiting, and a Yes is remembered in m_stopRequested.
 */
#include "targets/LoadingDBox.h"

#include "platform/base/ProductTitles.h"
#include "platform/ui/Artwork.h"
#include "services/QVUtilities.h"

namespace qv {

LoadingDBox::LoadingDBox()
    : ui::Window(ui::WindowStyle{.border = false,
                                 .taskBarEntry = false,
                                 .minMaxButtons = false,
                                 .closeButton = false,
                                 .resizable = false}) {
    setBackColour(ui::Rgb(255, 255, 255));
    setFontName("Arial");
    setFontSize(12);
    setFontBold(true);
    move(left(), top(), 1170, 1095);
    centreOnScreen();

    for (int i = 0; i < 4; ++i) {
        ui::PictureBox& frame = Pic(i);
        frame.setVisible(false);
        frame.setAutoSize(true);
        frame.setPicture(ui::TurningDiscFrame(i));
    }

    ui::Label& black = StatusLabel(0);
    black.setTextColour(ui::Rgb(0, 0, 0));
    black.setAlignment(ui::Alignment::Centre);
    black.setTransparent(true);
    black.setFontName("Arial");
    black.setFontSize(12);
    black.setFontBold(true);
    ui::Label& yellow = StatusLabel.load(1);
    yellow.setTextColour(ui::Rgb(255, 255, 0));

    AnimatTimer.setInterval(100);
    AnimatTimer.onTimer = [this] { AnimatTimer_Timer(); };
    onResize = [this] { Form_Resize(); };
    // Must come last: through SetLabel it reaches Form_Resize, which needs the frame pictures and
    // both labels.
    Form_Load();
}

LoadingDBox::~LoadingDBox() {
    // The timer's handler captures this, so no tick may come once destruction has begun.
    AnimatTimer.setEnabled(false);
}

ui::PictureBox& LoadingDBox::Pic(int i) {
    switch (i) {
    case 1:
        return Pic1;
    case 2:
        return Pic2;
    case 3:
        return Pic3;
    // An index outside 1 to 3 gives frame 0.
    default:
        return Pic0;
    }
}

void LoadingDBox::OfferStop(LaunchHost& host) {
    // Only the address is kept, so the host must outlive its use by the dialog.
    m_host = &host;
    onKeyDown = [this](const ui::KeyEvent& e) {
        if (e.key == ui::Key::Escape)
            AskToStop();
    };
    // Closed by the user: the dialog stays while the wait goes on.
    onQueryUnload = [this](bool& cancel, int unloadMode) {
        // Other ways of unloading pass, so the program can still close the dialog itself.
        if (unloadMode != ui::UnloadMode::FromControlMenu)
            return;
        cancel = true;
        AskToStop();
    };
}

void LoadingDBox::AskToStop() {
    // m_asking stops a second question from opening while the first is up. After a No the user can
    // be asked again; after a Yes no more questions come.
    if (!m_host || m_asking || m_stopRequested)
        return;
    m_asking = true;
    m_stopRequested =
        m_host->ShowMessage("Stop waiting?", ui::MessageButtons::YesNo, ui::MessageIcon::Question,
                            DiscTitle) == ui::MessageAnswer::Yes;
    m_asking = false;
}

void LoadingDBox::Form_Load() {
    SetSpeed(200);
    SetLabel("");
}

void LoadingDBox::SetLabel(const std::string& sVal) {
    for (int i = 0; i < 2; ++i) {
        StatusLabel(i).setCaption(sVal);
        StatusLabel(i).setVisible(!sVal.empty());
    }
    Form_Resize();
}

void LoadingDBox::Form_Resize() {
    // Texts are measured in the font of the black label.
    const ui::Label& model = StatusLabel(0);
    setFontName(model.fontName());
    setFontSize(model.fontSize());
    setFontBold(model.fontBold());
    setFontItalic(model.fontItalic());
    setFontStrikethrough(model.fontStrikethrough());
    setFontUnderline(model.fontUnderline());

    const std::string text = model.caption();
    const double frameWidth = Pic(0).width(), frameHeight = Pic(0).height();
    // The larger of text and frame decides, plus a margin of 70 on each side. A text 1000 wide
    // beside a frame 480 wide gives 1070 + 140 = 1210.
    const int w = ui::RoundEven(MaxOf(textWidth(text) + 70, frameWidth) + 140);
    const int h = ui::RoundEven(MaxOf(textHeight(text) + 70, frameHeight) + 140);
    // Only the size changes; the top-left corner stays where it was.
    move(left(), top(), w, h);

    const int textH = ui::RoundEven(textHeight(text));
    ui::Label& black = StatusLabel(0);
    ui::Label& yellow = StatusLabel(1);
    black.move(70, (scaleHeight() - textH) / 2, scaleWidth() - 140, textH);
    // Shifted 30 right and down from the black label, so that the black text shows as an outline
    // behind the yellow.
    yellow.move(black.left() + 30, black.top() + 30, black.width(), black.height());
    black.refresh();
    yellow.refresh();

    // The teal panel inside a white margin: the top-left tenth of frame 0, stretched.
    paintPicture(Pic(0).picture(), 70, 70, scaleWidth() - 140, scaleHeight() - 140, 0, 0,
                 frameWidth / 10, frameHeight / 10);
}

void LoadingDBox::AnimatTimer_Timer() {
    // The remainder wraps the index from 3 back to 0.
    m_frameIndex = (m_frameIndex + 1) % 4;
    ui::PictureBox& frame = Pic(m_frameIndex);
    paintPicture(frame.picture(), (scaleWidth() - frame.width()) / 2,
                 (scaleHeight() - frame.height()) / 2);
    // Once in front the labels stay there: the frames are painted on the dialog itself, and
    // nothing else of it is stacked. Stacking them again would repaint both whole each tick.
    if (!m_labelsInFront) {
        // Black goes first so that yellow ends up on top of it.
        StatusLabel(0).bringToFront();
        StatusLabel(1).bringToFront();
        m_labelsInFront = true;
    }
}

} // namespace qv
