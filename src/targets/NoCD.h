#pragma once

#include "platform/ui/PushButton.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Window.h"

#include <string>

namespace qv {

// The dialog that asks for the installation disc: a message and an OK button that closes it.
// It has a caption but no system menu and no close button, and its size is fixed.
class NoCD : public ui::Window {
public:
    NoCD();
    ~NoCD() override;

    ui::TextBox Message{*this};
    ui::PushButton Command1{*this};

    void Command1_Click();

    // Shows `text` and waits, modally, until the dialog has been closed.
    void Ask(const std::string& text);
};

// The text the dialog shows for a medium that cannot be read; `testedPath` is the whole
// normalised path of the file that was looked for.
std::string NoCDMessage(const std::string& testedPath);

} // namespace qv
