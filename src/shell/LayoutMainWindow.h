#pragma once

namespace qv {

class MainForm;

// Lays out the main window once, before it is first shown: sizes it to the background
// picture, places the frames and the tip pane and paints the background into them, sizes
// the user-button template to the widest title of all screens, builds the bevelled faces,
// creates and centres the standard buttons and places the OS version label. Raises the
// division-by-zero error when there is no standard button at all, and the overflow error
// when a 16-bit step overflows.
void LayoutMainWindow(MainForm& form);

} // namespace qv
