#include "shell/LayoutMainWindow.h"

#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/ui/Events.h"
#include "platform/ui/Snapshot.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "services/LoadBitmapFile.h"
#include "services/NumberText.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "shell/MainForm.h"
#include "shell/QVBitmapUtils.h"

#include <limits>
#include <string_view>
#include <unordered_map>

namespace qv {

namespace {

// Integer steps of the layout are 16-bit: a result out of range is the overflow error.
int16_t Checked16(int32_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        throw OverflowError();
    return static_cast<int16_t>(value);
}
int16_t Add16(int16_t a, int16_t b) {
    return Checked16(int32_t{a} + b);
}
int16_t Sub16(int16_t a, int16_t b) {
    return Checked16(int32_t{a} - b);
}
int16_t Mul16(int16_t a, int16_t b) {
    return Checked16(int32_t{a} * b);
}

float F(double v) {
    return static_cast<float>(v);
}

// Paints the part of the window's image that a frame covers into the frame, so that the
// frame looks see-through.
void PaintBackgroundInto(ui::PictureBox& frame, const ui::Picture& background) {
    const float w = F(frame.scaleWidth()), h = F(frame.scaleHeight());
    frame.paintPicture(background, 0, 0, w, h, F(frame.left()), F(frame.top()), w, h, ui::SRCCOPY);
}

void LayOutBackgroundAndFrames(MainForm& form) {
    std::string bitmap = form.BkgndBitmap;
    form.TempPic.setPicture(LoadBitmapFile(bitmap, dos::ProgramFolder()));
    if (form.TempPic.picture()) {
        form.setPicture(form.TempPic.picture());
        form.move(form.left(), form.top(), form.TempPic.scaleWidth(), form.TempPic.scaleHeight());
    }
    ui::ProcessPendingEvents();

    const float W = F(form.scaleWidth()), H = F(form.scaleHeight());
    ui::PictureBox& UB = form.UButtonFrame;
    ui::PictureBox& CB = form.CButtonFrame;
    ui::PictureBox& GR = form.GrFrame;
    ui::TextBox& TT = form.TipsText;

    UB.move(W * 0.53f, 100, W * 0.47f, H * 4 / 5);
    const float ubBottom = F(UB.top()) + F(UB.height());
    CB.move(UB.left(), ubBottom, UB.width(), H - ubBottom);
    TT.move(150, F(CB.top()) + 50, F(CB.left()) - 200, F(CB.height()) - 100);
    TT.setBackColour(ReadInt32(form.TextTipsBackground));
    GR.move(100, 100, F(UB.left()) - 100, F(TT.top()) - 200);

    const ui::Picture background = form.image();
    for (ui::PictureBox* frame : {&UB, &CB, &GR})
        PaintBackgroundInto(*frame, background);
}

// The URL button sits on the bottom edge of the control-button frame with the background it
// covers painted into it.
void LayOutURLButton(MainForm& form) {
    ui::PictureBox& CB = form.CButtonFrame;
    ui::PictureBox& URL = form.URLButton;
    const float height = F(URL.height());
    URL.move(F(CB.left()) + 100, F(CB.top()) + F(CB.scaleHeight()) - height,
             F(CB.scaleWidth()) - 100, height);
    const float w = F(URL.width()), h = F(URL.height());
    URL.paintPicture(form.picture(), 0, 0, w, h, F(URL.left()), F(URL.top()), w, h, ui::SRCCOPY);
    for (int i = 0; i <= 1; ++i) {
        ui::Label& cap = form.URLButtonCap(i);
        cap.move(0, (F(URL.scaleHeight()) - F(cap.height())) / 2, URL.scaleWidth(),
                 URL.scaleHeight());
    }
}

// The widest title of every button of every screen, in twips in the user-button font, but
// no wider than the user-button frame.
int16_t WidestTitle(MainForm& form) {
    ApplyFontSpec(form, GetFontSpec(form.UserButtonCap(0)));
    int16_t maxW = 0;
    // A title that many buttons share (on many screens) is measured once.
    std::unordered_map<std::string_view, float> widths;
    for (const auto& screen : form.Screens) {
        for (const auto& button : screen.item->Buttons) {
            const std::string_view title = button.item->Title();
            auto [known, added] = widths.try_emplace(title, 0.0f);
            if (added)
                known->second = F(form.textWidth(title));
            maxW = RoundToInt16(MaxOf(known->second, F(maxW)));
        }
        ui::ProcessPendingEvents();
    }
    return RoundToInt16(MinOf(F(maxW), F(form.UButtonFrame.scaleWidth())));
}

void LayOutUserButtonFaces(MainForm& form, int16_t maxW) {
    ui::PictureBox& model = form.UserButton(0);
    model.setScaleMode(ui::ScaleMode::Twips);
    model.move(0, 0, Add16(maxW, 200), model.height());
    for (ui::PictureBox* face : {&form.UpPic, &form.DownPic}) {
        face->setScaleMode(ui::ScaleMode::Twips);
        face->move(face->left(), face->top(), model.scaleWidth(), model.scaleHeight());
    }
    BevelBitmap(form.UpPic, form.DownPic, 5, 40);
}

// The standard buttons: as many as exist, side by side with gaps of 100 twips, centred.
void LayOutStandardButtons(MainForm& form) {
    form.UpCntlPic.setScaleMode(ui::ScaleMode::Twips);
    form.DownCntlPic.setScaleMode(ui::ScaleMode::Twips);
    int16_t n = 0;
    for (int i = 1; i <= 3; ++i)
        if (form.Globals().StdButtons[i])
            ++n;
    ui::ProcessPendingEvents();

    ui::PictureBox& CB = form.CButtonFrame;
    const float cbW = F(CB.scaleWidth()), cbH = F(CB.scaleHeight());
    const int16_t btnH = RoundToInt16(cbH / 3);
    const int16_t margins = Add16(Mul16(n, 100), 100);
    if (n == 0)
        throw DivisionByZeroError(); // a configuration needs one of Back, Help and Exit
    const int16_t btnW = RoundToInt16(MinOf((cbW - margins) / n, cbW / 3));

    for (ui::PictureBox* face : {&form.UpCntlPic, &form.DownCntlPic})
        face->move(face->left(), face->top(), btnW, btnH);
    BevelBitmap(form.UpCntlPic, form.DownCntlPic, 5, 40);

    int16_t x = RoundToInt16((cbW - Mul16(n, btnW) - Sub16(Mul16(n, 100), 100)) / 2);
    for (int i = 1; i <= 3; ++i) {
        if (form.Globals().StdButtons[i]) {
            ui::PictureBox& button = form.ControlButton.load(i);
            ui::Label& front = form.ControlButtonCap.load(2 * i - 1);
            // The white back caption goes in first: the front caption, moved in after it,
            // lies in front of it.
            form.ControlButtonCap.load(2 * i).setContainer(button);
            front.setContainer(button);
            // The top uses the height the new control has before it is sized.
            button.move(x, (cbH - F(button.height())) * 3 / 8, btnW, btnH);
            x = Add16(Add16(x, btnW), 100);
        }
        ui::ProcessPendingEvents();
    }
}

// Right-aligned with the last standard button, on the bottom edge of the frame.
void LayOutOSVersionLabel(MainForm& form) {
    ui::Label& label = form.OSVersionLabel;
    label.setVisible(form.ShowOSType);
    if (!form.ShowOSType)
        return;
    label.setCaption(form.Globals().OSVersionText);
    const ui::PictureBox& last = form.ControlButton(form.ControlButton.upperBound());
    label.move(F(last.left()) + F(last.width()) - F(label.width()),
               F(form.CButtonFrame.scaleHeight()) - F(label.height()));
    label.bringToFront();
    label.refresh();
}

// The URL button lies in front of the control-button frame's bottom edge, where the OS
// version label is: it shows what lies behind it there, the label included, so that both
// are seen.
void ShowTheLabelThroughTheURLButton(MainForm& form) {
    if (!form.Globals().StdURLButton || !form.ShowOSType)
        return;
    const ui::PictureBox& CB = form.CButtonFrame;
    ui::PictureBox& URL = form.URLButton;
    const ui::Picture behind = ui::Snapshot(CB);
    const float w = F(URL.width()), h = F(URL.height());
    URL.paintPicture(behind, 0, 0, w, h, F(URL.left()) - F(CB.left()), F(URL.top()) - F(CB.top()),
                     w, h, ui::SRCCOPY);
}

} // namespace

void LayoutMainWindow(MainForm& form) {
    LayOutBackgroundAndFrames(form);
    if (form.Globals().StdURLButton)
        LayOutURLButton(form);
    ui::ProcessPendingEvents();
    LayOutUserButtonFaces(form, WidestTitle(form));
    LayOutStandardButtons(form);
    LayOutOSVersionLabel(form);
    ShowTheLabelThroughTheURLButton(form);
}

} // namespace qv
