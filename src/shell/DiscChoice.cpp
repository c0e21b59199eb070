#include "shell/DiscChoice.h"

#include "platform/base/ProductTitles.h"
#include "platform/ini/ProfileFile.h"
#include "platform/media/MountTable.h"
#include "platform/media/RemovableMedia.h"
#include "platform/paths/DiscFolder.h"
#include "platform/paths/DosPath.h"
#include "platform/text/CommandLine.h"

namespace qv {
namespace {

// The longest command an AUTORUN.INF 'open=' line is read to.
constexpr std::size_t AutorunBufferChars = 1024;

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// The folder of the program that a disc's AUTORUN.INF opens, when it names one that exists.
// The file and its 'open=' line are read as the profile functions read any INI file; the
// program is the command's first word, looked up below the disc's root as the DOS
// namespace looks names up, so 'SETUP\QV32.EXE' finds 'setup/Qv32.exe'.
std::optional<std::string> AutorunProgramFolder(const std::string& discRoot) {
    const std::optional<std::string> autorun = dos::ResolveExistingIn(discRoot, "AUTORUN.INF");
    if (!autorun || !IsRegularFile(*autorun))
        return std::nullopt;
    IniFileCache cache;
    const std::string command =
        profile::GetString(cache, *autorun, "autorun", "open", "", AutorunBufferChars).text;
    const std::vector<std::string> words = SplitCommandLine(command);
    if (words.empty() || words.front().empty())
        return std::nullopt;
    const std::optional<std::string> program = dos::ResolveExistingIn(discRoot, words.front());
    if (!program || !IsRegularFile(*program))
        return std::nullopt;
    // The menu is the disc's own: a link on the disc that leads elsewhere leads nowhere.
    std::optional<std::string> folder = CanonicalFolder(ParentFolder(*program));
    if (!folder || !mounts::IsUnder(*folder, discRoot))
        return std::nullopt;
    return folder;
}

DiscChoice UseDisc(const std::string& discRoot) {
    dos::UseDiscFolder(discRoot, MenuFolderOf(discRoot).value_or(discRoot));
    return {};
}

} // namespace

bool HoldsMenu(const std::string& folder) {
    for (const char* name : {"dolang.ini", "qv.ini"})
        if (const auto file = dos::ResolveExistingIn(folder, name); file && IsRegularFile(*file))
            return true;
    return false;
}

std::optional<std::string> MenuFolderOf(const std::string& discRoot) {
    if (const std::optional<std::string> folder = AutorunProgramFolder(discRoot);
        folder && HoldsMenu(*folder))
        return folder;
    if (HoldsMenu(discRoot))
        return discRoot;
    return std::nullopt;
}

DiscChoice ChooseMountedDisc(const std::vector<std::string>& mountPoints) {
    std::vector<std::string> discs;
    for (const std::string& point : mountPoints)
        if (const std::optional<std::string> root = CanonicalFolder(point);
            root && MenuFolderOf(*root))
            discs.push_back(*root);
    if (discs.empty())
        return {"no disc with a menu is mounted below /media or /run/media; name the disc "
                "folder on the command line",
                "No disc with a menu is inserted.\r\nInsert the disc, or open its folder with " +
                    std::string(ApplicationTitle) + "."};
    if (discs.size() > 1) {
        std::string list, lines;
        for (const std::string& disc : discs) {
            list += (list.empty() ? "" : ", ") + Quoted(disc);
            lines += disc + "\r\n";
        }
        return {"several discs with a menu are mounted (" + list +
                    "); name one on the command line",
                "Several discs with a menu are inserted:\r\n" + lines +
                    "Open the one you want with " + std::string(ApplicationTitle) + "."};
    }
    return UseDisc(discs.front());
}

DiscChoice ChooseDisc(const std::string& discArgument, MediaSearch mediaSearch) {
    if (discArgument.empty()) {
        if (mediaSearch == MediaSearch::Off || dos::HasDriveDOverride() ||
            HoldsMenu(dos::ExecutableFolderPosix()))
            return {};
        return ChooseMountedDisc(media::MountedMediaFolders());
    }
    const std::optional<std::string> folder = CanonicalFolder(discArgument);
    if (!folder)
        return {Quoted(discArgument) + " is not a folder", {}};
    return UseDisc(*folder);
}

} // namespace qv
