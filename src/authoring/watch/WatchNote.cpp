/*
 * Lays out the small note window and places it near the menu each time there is something to tell.
 * The constructor sets a fixed size and a centred start, which stays in force until Tell is given
 * an open window to stand beside.
 */
#include "authoring/watch/WatchNote.h"

namespace qv {

namespace {

constexpr double NoteWidth = 7620;
constexpr double NoteHeight = 1800;
constexpr double Margin = 60;

} // namespace

WatchNote::WatchNote()
    : ui::Window(ui::WindowStyle{.border = true,
                                 .taskBarEntry = false,
                                 .minMaxButtons = false,
                                 .closeButton = true,
                                 .systemMenu = true,
                                 .resizable = false}) {
    setCaption(WatchNoteCaption);
    move(left(), top(), NoteWidth, NoteHeight);
    centreOnScreen();
    Message.move(Margin, Margin, NoteWidth - 2 * Margin, NoteHeight - 2 * Margin);
    Message.setBorder(false);
    Message.setBackColour(ui::SystemColour::ButtonFace);
}

WatchNote::~WatchNote() = default;

void WatchNote::Tell(const std::string& text, const ui::Window* beside) {
    Message.setText(text);
    // Above the menu's window where there is room, else below it, so that the menu stays
    // in sight.
    if (beside && beside->isOpen()) {
        // With the menu at top 1000 and a note 1800 high, above is 1000 - 1800 - 120 = -920, so
        // the note goes below the menu.
        const double above = beside->top() - height() - 2 * Margin;
        move(beside->left(), above >= 0 ? above : beside->top() + beside->height() + 2 * Margin);
    }
    show();
}

} // namespace qv
