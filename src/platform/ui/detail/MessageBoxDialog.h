#pragma once

// The dialog behind a message box: the toolkit's own box where it fits on the screen, else
// a box whose text scrolls, so that no box reaches past the screen's work area.
#include "platform/ui/MessageBox.h"

#include <QDialog>
#include <memory>
#include <string>

namespace qv::ui::detail {

// The box, not yet shown; `exec` answers with AnswerOf.
std::unique_ptr<QDialog> MakeMessageBox(const std::string& text, MessageButtons buttons,
                                        MessageIcon icon, const std::string& title);

// What the dialog's `exec` result means.
MessageAnswer AnswerOf(const QDialog& box, int result, MessageButtons buttons);

} // namespace qv::ui::detail
