#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class MainForm;
class QVButton;
struct QVGlobals;

// Reads the [Global] section of the configuration file at `path` into the main window's
// settings and the application-wide variables, sets the fonts of the caption templates and
// the button picture, creates the global standard buttons and last loads the first screen
// with every screen reachable from it. Raises 1002 when the file is missing, and passes on
// the errors of the screens and of the two twip values.
void LoadGlobalSettings(MainForm& form, const std::string& path);

// A global standard button from the section `value` of the configuration file, or none when
// the value is empty.
std::shared_ptr<QVButton> CreateStandardButton(std::string_view value, std::string_view path,
                                               std::string_view buttonType,
                                               const QVGlobals& globals);

} // namespace qv
