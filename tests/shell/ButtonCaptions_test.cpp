// What the captions of the buttons look like on screen: the white back copy lies behind the
// front caption, one pixel right and below, so it shows only along the lower-right edge of
// the strokes.
#include "platform/paths/DosPath.h"
#include "platform/ui/Events.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"
#include "screens/ShowScreen.h"
#include "shell/GlobalSettings.h"
#include "shell/LayoutMainWindow.h"
#include "shell/MainForm.h"
#include "support/BmpFile.h"
#include "support/DefinitionDisc.h"
#include "support/RecordingMessageBoxes.h"
#include "support/UiDriver.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace qv {
namespace {

// Faces of plain green; captions in blue (0xFF0000 as a font spec colour).
constexpr int FaceGreen = 160;
constexpr const char* Config = R"([Global]
FirstScreen=Main
UserButtonFont=Arial|14|-1|0|0|0|16711680
ControlButtonFont=Arial|10|-1|0|0|0|16711680
ButtonBmp=FACE
ShowHelpButton=yes
HelpButton=Help
ExitButton=Exit
BackButton=Back
URLButton=Web
ShowOSType=no
[Main]
Button0=Install
[Install]
Title=INSTALL MENU
[Help]
Title=HELP
[Exit]
Title=EXIT
[Back]
Title=BACK
[Web]
Title=WEB SITE
)";

bool IsWhite(QRgb p) {
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}
bool IsFace(QRgb p) {
    return qRed(p) < 40 && qGreen(p) > FaceGreen - 10 && qBlue(p) < 40;
}
bool IsFront(QRgb p) {
    return qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
}

struct StrokeCount {
    int front{0};
    int white{0};
    int whiteAwayFromFront{0}; // white pixels whose upper-left neighbour is no front stroke
};

// Counts the caption pixels inside the face of `face` on the shown window.
StrokeCount CountStrokes(const QImage& shown, const ui::Control& face) {
    const QWidget* w = ui::detail::Access::impl(face).widget;
    const QRect rect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    StrokeCount n;
    for (int y = rect.top() + 1; y <= rect.bottom(); ++y) {
        for (int x = rect.left() + 1; x <= rect.right(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (IsFront(p))
                ++n.front;
            if (IsWhite(p)) {
                ++n.white;
                const QRgb upperLeft = shown.pixel(x - 1, y - 1);
                if (IsWhite(upperLeft) || IsFace(upperLeft))
                    ++n.whiteAwayFromFront;
            }
        }
    }
    return n;
}

TEST(ButtonCaptions, TheFrontCaptionLiesOverItsWhiteBackCopy) {
    test::DefinitionDisc disc;
    test::RecordingMessageBoxes boxes;
    test::WriteBmpFile((disc.folder() / "face.bmp").string(), 400, 60,
                       [](int, int) { return ui::Rgb(0, FaceGreen, 0); });
    std::string config = Config;
    config.replace(config.find("FACE"), 4, dos::ToDosPath((disc.folder() / "face.bmp").string()));
    disc.write("qv.ini", config);

    MainForm form;
    const std::string path = dos::CurrentDirectory() + "\\qv.ini";
    form.Globals().ConfigPath = path;
    form.Globals().OSVersionText = "Linux 6.1 Build 0";
    LoadGlobalSettings(form, path);
    LayoutMainWindow(form);
    ShowScreen(form, form.FirstScreenSpec);
    form.Globals().ScreenHistory.Push(form.FirstScreenSpec); // so that Back shows too
    ShowScreen(form, form.FirstScreenSpec);
    test::ShowAndWait(form);
    ui::ProcessPendingEvents();
    ASSERT_TRUE(boxes.shown.empty());

    const QImage shown = ui::detail::Access::impl(form).widget->grab().toImage();
    const std::pair<const ui::Control*, const char*> faces[] = {
        {&form.UserButton(1), "user button"},
        {&form.ControlButton(1), "Back"},
        {&form.ControlButton(2), "Help"},
        {&form.ControlButton(3), "Exit"},
        {&form.URLButton, "URL"},
    };
    for (const auto& [face, what] : faces) {
        ASSERT_TRUE(face->visible()) << what;
        const StrokeCount n = CountStrokes(shown, *face);
        EXPECT_GT(n.front, 20) << what;
        EXPECT_GT(n.white, 0) << what;
        EXPECT_GT(n.front, n.white) << what;
        // White shows only just below and right of a front stroke.
        EXPECT_LT(n.whiteAwayFromFront * 10, n.white) << what;
    }
}

} // namespace
} // namespace qv
