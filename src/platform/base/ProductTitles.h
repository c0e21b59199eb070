#pragma once

namespace qv {

// The program's own application title, shown on its own messages and its main window.
inline constexpr const char* ApplicationTitle = "Quorvel";
// The disc's title: the task-bar entry, the medium dialog and most messages.
inline constexpr const char* DiscTitle = "Kestrane CDROM";

} // namespace qv
