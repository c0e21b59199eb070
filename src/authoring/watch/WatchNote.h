#pragma once

#include "platform/ui/TextBox.h"
#include "platform/ui/Window.h"

#include <string>

namespace qv {

// The small note of the watched menu that tells its author what the last load found. It
// is not modal: the menu goes on beside it. Closing it only hides it until the next load
// with a problem.
class WatchNote : public ui::Window {
public:
    WatchNote();
    ~WatchNote() override;

    ui::TextBox Message{*this};

    // Shows the text, beside `beside` (the menu's window) when that is open, else where the
    // window system puts it.
    void Tell(const std::string& text, const ui::Window* beside);
};

// The caption of the note, by which tests find it.
inline constexpr const char* WatchNoteCaption = "Quorvel: problems of the disc";

} // namespace qv
