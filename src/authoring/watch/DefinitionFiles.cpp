/*
 * Collects the names of the files that a loaded menu depends on, so that a watcher can notice when
 * one of them changes. It reads the state left in the form after loading, and opens the
 * configuration file once more for the button picture. Names may come out empty or more than once,
 * because WatchedFiles::Watch drops both.
 */
#include "authoring/watch/DefinitionFiles.h"

#include "platform/paths/DosPath.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/SettingsMgr.h"
#include "shell/MainForm.h"

namespace qv {

namespace {

// A picture's file as the picture loader takes it: a bare name is the program folder's.
std::string PictureFile(const std::string& name) {
    // An empty name stays empty instead of turning into the program folder itself.
    if (name.empty() || !PathOf(name).empty())
        return name;
    return JoinPath(dos::ProgramFolder(), name);
}

void AddButton(const QVButton& button, std::vector<std::string>& files) {
    files.push_back(SpecFile(button.ButtonPath()));
    // The target's file is listed even if that screen was never loaded, so that creating or
    // mending it counts as a change.
    if (button.TargetType() == "SCREEN")
        files.push_back(SpecFile(button.Target()));
}

} // namespace

std::vector<std::string> DefinitionFiles(MainForm& form) {
    const QVGlobals& globals = form.Globals();
    std::vector<std::string> files = {".\\dolang.ini", globals.ConfigPath,
                                      SpecFile(form.FirstScreenSpec),
                                      PictureFile(form.BkgndBitmap)};
    // Binding a store to a missing file would create it.
    if (FileExists(globals.ConfigPath)) {
        SettingsMgr store;
        store.SetPath(SettingsMgrConst::SM_INI, globals.ConfigPath);
        files.push_back(PictureFile(store.GetStr("Global", "ButtonBmp")));
    }
    for (const auto& button : {globals.StdButtons[1], globals.StdButtons[2], globals.StdButtons[3],
                               globals.StdURLButton})
        if (button)
            AddButton(*button, files);
    for (const auto& entry : form.Screens) {
        const QVForm& screen = *entry.item;
        files.push_back(SpecFile(screen.ScreenPath()));
        for (const auto& button : screen.Buttons)
            AddButton(*button.item, files);
        // An overlay entry is a text of several fields, of which only the picture's file matters
        // here.
        for (const auto& overlay : screen.Overlays())
            files.push_back(PictureFile(SplitOverlayFields(overlay.item).file));
    }
    return files;
}

} // namespace qv
