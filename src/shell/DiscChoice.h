#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv {

// Why no disc could be chosen.
struct DiscChoiceFailure {
    // One line for standard error.
    std::string line;
    // The same for someone who started the menu from the desktop, for a message box;
    // empty when it is the line itself.
    std::string notice;
};

// Whether a program started without a disc folder may look for one among mounted media:
// the installed program may, a disc's own copy (Qv32) runs from its folder as it always did.
enum class MediaSearch { Off, On };

// Chooses the disc and makes it drive D:, with the folder of its menu as the program's
// folder. A disc folder given on the command line (a POSIX path) is the disc. Without one
// the program runs from its own folder when media are not searched, when that folder holds
// a menu or when drive D: is set by QUORVEL_DRIVE_D; otherwise it runs the one mounted disc
// that holds a menu. Nothing when the program has a disc to run on.
std::optional<DiscChoiceFailure> ChooseDisc(const std::string& discArgument,
                                            MediaSearch mediaSearch);

// The choice among mounted media (mount points): the one that holds a menu (then nothing),
// or the failure that names none or all of those that do.
std::optional<DiscChoiceFailure> ChooseMountedDisc(const std::vector<std::string>& mountPoints);

// The folder of a disc's menu: the folder of the program its AUTORUN.INF opens, when that
// folder holds a menu, else the disc's root when it holds one; nothing when neither does.
std::optional<std::string> MenuFolderOf(const std::string& discRoot);

// True when a folder holds the language map dolang.ini or a qv.ini, in any case.
bool HoldsMenu(const std::string& folder);

} // namespace qv
