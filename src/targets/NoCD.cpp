/*
 * Builds a small fixed-size dialog once in its constructor; Ask then fills in the message and
 * blocks in a modal loop until a click on the button closes the window.
 */
#include "targets/NoCD.h"

#include "platform/base/ProductTitles.h"

namespace qv {

NoCD::NoCD()
    : ui::Window(ui::WindowStyle{.border = true,
                                 .taskBarEntry = false,
                                 .minMaxButtons = false,
                                 .closeButton = false,
                                 .systemMenu = false,
                                 .resizable = false}) {
    setCaption(DiscTitle);
    move(left(), top(), 4005, 1365);
    // Centring depends on the window's size, so it comes after the move that sets it.
    centreOnScreen();

    Message.move(0, 120, 3975, 735);
    Message.setBorder(false);
    Message.setAlignment(ui::Alignment::Centre);
    Message.setBackColour(ui::SystemColour::ButtonFace);

    Command1.setCaption("OK");
    // Centred under the message: 1440 + 1095 / 2 and 3975 / 2 both give 1987.5.
    Command1.move(1440, 960, 1095, 375);
    Command1.onClick = [this](const ui::MouseEvent&) { Command1_Click(); };
}

NoCD::~NoCD() = default;

void NoCD::Command1_Click() {
    close();
}

void NoCD::Ask(const std::string& text) {
    Message.setText(text);
    showModal();
}

std::string NoCDMessage(const std::string& testedPath) {
    return "Unable to access installer script in drive " + testedPath +
           ".\r\nPlease re-insert CDROM.";
}

} // namespace qv
