#pragma once

#include <string>
#include <vector>

namespace qv {

class MainForm;

// The files that loading the menu of `form` read or looked for (DOS paths as the
// definitions name them): the language map, the configuration file, the files of every
// screen and button loaded, the screen files that SCREEN targets name (found or not), and
// the pictures of [Global] and of every screen's overlays. Only what start-up reads:
// batch files and documents are read when a button is clicked.
std::vector<std::string> DefinitionFiles(MainForm& form);

} // namespace qv
