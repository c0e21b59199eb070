// Putting one screen onto the main window, and the hover update of a pointer move.
#include "platform/paths/DosPath.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Pointer.h"
#include "screens/CObjStack.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenWindow.h"
#include "services/LoadBitmapFile.h"
#include "services/MParse.h"
#include "services/NumberText.h"
#include "services/QVUniqueUtils.h"

namespace qv {

namespace {

template <typename T> void HideElementsFrom1(ui::ControlArray<T>& array) {
    for (int i = 1; array.exists(i); ++i)
        array(i).setVisible(false);
}

// The slot of a standard button: its face control and captions, hidden when the screen has
// no button of that kind so that no button of an earlier screen stays on show.
void HideSlot(ui::PictureBox& pic, ui::Label& front, ui::Label& back) {
    pic.setVisible(false);
    front.setVisible(false);
    back.setVisible(false);
}

struct OverlayPlace {
    std::string file;
    int16_t x{0};
    int16_t y{0};
};

OverlayPlace SplitOverlaySpec(const std::string& spec) {
    const OverlayFields fields = SplitOverlayFields(spec);
    return {fields.file, ReadInt16(fields.x), ReadInt16(fields.y)};
}

// Percent of the free room: 0 or less at the near edge, 100 at the far edge.
float PercentPlace(double room, double size, int16_t percent) {
    if (percent <= 0)
        return 0.0f;
    return static_cast<float>(room - size) / (100.0f / static_cast<float>(percent));
}

} // namespace

OverlayFields SplitOverlayFields(const std::string& spec) {
    OverlayFields fields;
    std::string fileDelims = ",";
    fields.file = UpperCase(GetToken(spec, fileDelims));
    std::string placeDelims = ",:";
    fields.x = GetToken({}, placeDelims);
    fields.y = GetToken({}, placeDelims);
    return fields;
}

void QVForm::MouseMove(const QVButton* overButton) {
    ui::SetProgramPointer(overButton ? ui::PointerShape::Custom : ui::PointerShape::Arrow);
    for (auto& entry : Buttons)
        entry.item->Mouse_Move(entry.item.get() == overButton);
}

void QVForm::Display(ScreenWindow& window) {
    m_displayWindow = &window;
    ScreenControls& frm = window.Controls();
    const QVGlobals& globals = window.Globals();

    for (const auto* standard : {&m_stdHelp, &m_stdExit, &m_stdBack, &m_stdURL})
        if (*standard && Buttons.Contains((*standard)->ButtonPath()))
            Buttons.Remove((*standard)->ButtonPath());

    HideElementsFrom1(frm.UserButton);
    const int userButtons = static_cast<int>(Buttons.Count());
    for (int i = frm.UserButton.upperBound() + 1; i <= userButtons; ++i) {
        ui::PictureBox& pic = frm.UserButton.load(i);
        ui::Label& front = frm.UserButtonCap.load(2 * i - 1);
        // A control moved into a face lies in front of what is there: the white back
        // caption goes in first, so that the front caption covers it.
        frm.UserButtonCap.load(2 * i).setContainer(pic);
        front.setContainer(pic);
    }

    const double templateHeight = frm.UserButton(0).height();
    int16_t top = RoundToInt16(static_cast<float>(frm.UButtonFrame.height() - templateHeight) -
                               globals.UserButtonBottom);
    const std::string userFont = GetFontSpec(frm.UserButtonCap(0));
    int i = 1;
    for (auto& entry : Buttons) {
        ui::PictureBox& pic = frm.UserButton(i);
        DisplayButton(*entry.item, pic, frm.UserButtonCap(2 * i - 1), frm.UserButtonCap(2 * i),
                      &frm.UpPic, &frm.DownPic, userFont);
        pic.move(static_cast<float>(frm.UButtonFrame.width() - pic.width()) / 2.0f, top);
        top = RoundToInt16(static_cast<float>(top - templateHeight) - globals.UserButtonSpacing);
        ++i;
    }

    const std::string controlFont = GetFontSpec(frm.ControlButtonCap(0));
    auto showStandard = [&](const std::shared_ptr<QVButton>& button, int slot) {
        if (!frm.ControlButton.exists(slot))
            return; // the configuration has no global button of this kind: no slot
        ui::PictureBox& pic = frm.ControlButton(slot);
        ui::Label& front = frm.ControlButtonCap(2 * slot - 1);
        ui::Label& back = frm.ControlButtonCap(2 * slot);
        if (!button) {
            HideSlot(pic, front, back);
            return;
        }
        DisplayButton(*button, pic, front, back, &frm.UpCntlPic, &frm.DownCntlPic, controlFont);
    };
    // Slots: Back 1, Help 2, Exit 3, as in the global standard buttons.
    const std::pair<const std::shared_ptr<QVButton>*, int> standards[] = {
        {&m_stdHelp, 2}, {&m_stdExit, 3}, {&m_stdBack, 1}};
    for (const auto& [button, slot] : standards) {
        if (*button)
            Buttons.Add(std::string((*button)->ButtonPath()), *button);
        showStandard(*button, slot);
    }
    if (m_stdURL) {
        Buttons.Add(std::string(m_stdURL->ButtonPath()), m_stdURL);
        DisplayButton(*m_stdURL, frm.URLButton, frm.URLButtonCap(1), frm.URLButtonCap(0), nullptr,
                      nullptr, controlFont);
    } else {
        HideSlot(frm.URLButton, frm.URLButtonCap(1), frm.URLButtonCap(0));
    }

    if (m_stdBack && frm.ControlButton.exists(1))
        m_stdBack->SetVisible(!globals.ScreenHistory.IsEmpty());

    if (!DefaultTextTipFont.empty()) {
        ApplyFontSpec(frm.TipsText, DefaultTextTipFont);
        frm.TipsText.setText(frm.TipsText.text());
    }

    DrawOverlays();
}

void QVForm::DisplayButton(QVButton& button, ui::PictureBox& pic, ui::Label& front, ui::Label& back,
                           ui::PictureBox* up, ui::PictureBox* down, const std::string& font) {
    ApplyFontSpec(front, font);
    ApplyFontSpec(back, font);
    button.SetOwner(this);
    button.Display(pic, front, back, up, down);
    button.SetVisible(true);
}

void QVForm::DrawOverlays() {
    ScreenControls& frm = m_displayWindow->Controls();
    // The earlier screen's overlays let go of their pictures first, so that what the
    // window holds is this screen's pictures alone, whichever screen came before: the disc
    // check meets the same budget of decoded pictures.
    for (int i = 1; frm.OverlayPic.exists(i); ++i) {
        frm.OverlayPic(i).setVisible(false);
        frm.OverlayPic(i).setPicture({});
    }
    const int n = static_cast<int>(m_overlays.Count());
    while (frm.OverlayPic.upperBound() < n)
        frm.OverlayPic.load(frm.OverlayPic.upperBound() + 1);

    const std::string programFolder = dos::ProgramFolder();
    int k = 1;
    for (const auto& entry : m_overlays) {
        OverlayPlace place = SplitOverlaySpec(entry.item);
        ui::PictureBox& pic = frm.OverlayPic(k++);
        pic.setAutoSize(true);
        pic.setPicture(LoadBitmapFile(place.file, programFolder));
        const float left = PercentPlace(frm.GrFrame.scaleWidth(), pic.width(), place.x);
        const float top = PercentPlace(frm.GrFrame.scaleHeight(), pic.height(), place.y);
        pic.move(left, top);
        pic.setVisible(true);
    }
}

} // namespace qv
