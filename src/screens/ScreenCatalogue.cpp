#include "screens/ScreenCatalogue.h"

#include "platform/base/Error.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/SettingsMgr.h"

#include <optional>
#include <vector>

namespace qv {

namespace {

// A screen whose buttons are still being followed, and the next button to look at.
struct PendingScreen {
    QVForm* screen;
    QVForm::ButtonCollection::iterator next;
};

} // namespace

void ScreenCatalogue::LoadScreen(std::string_view scrpath, const DiscPlace& from) {
    // Each screen is done with its buttons in collection order before the walk returns to
    // the screen that led to it: the same order as following every link at once, depth first.
    std::vector<PendingScreen> pending;
    auto enter = [&](const std::string& spec, const DiscPlace& place) {
        if (QVForm* screen = LoadOne(spec, place))
            pending.push_back({screen, screen->Buttons.begin()});
    };

    enter(std::string(scrpath), from);
    while (!pending.empty()) {
        PendingScreen& top = pending.back();
        if (top.next == top.screen->Buttons.end()) {
            pending.pop_back();
            continue;
        }
        const QVButton& button = *top.next->item;
        ++top.next;
        // The grammar gives its kinds in upper case.
        if (button.TargetType() == "SCREEN")
            enter(std::string(button.Target()),
                  {SpecFile(button.ButtonPath()), SpecSection(button.ButtonPath()), "Target"});
    }
}

QVForm* ScreenCatalogue::LoadOne(const std::string& scrpath, const DiscPlace& from) {
    if (m_processEvents)
        m_processEvents();

    DiscDiagnostics* const sink = m_globals.Diagnostics;
    const std::string file = SpecFile(scrpath);
    if (!FileExists(file)) {
        if (!sink)
            throw Error(CatalogueError::ScreenFileMissing,
                        "Unable to find screen file <" + file + ">");
        sink->Report(DiscSeverity::Fatal, from, "screen-file-missing",
                     "screen file " + Quoted(file) + " is missing (" +
                         std::to_string(CatalogueError::ScreenFileMissing) + ")");
        return nullptr;
    }
    // The section is checked and then read from one look at the file (what SpecExists tells,
    // and a store bound to a file that exists, so nothing is created).
    SettingsMgr store;
    std::optional<SettingsMgr::SectionReader> keys;
    try {
        store.SetPath(SettingsMgrConst::SM_INI, file);
        keys.emplace(store.ReadSection(SpecSection(scrpath)));
        if (!keys->HasEntries())
            keys.reset();
    } catch (const Error&) {
        keys.reset();
    }
    if (!keys) {
        if (!sink)
            throw Error(CatalogueError::ScreenSectionMissing,
                        "Duplicate find screen definition.\r\n <" + file + " : " +
                            SpecSection(scrpath) + ">");
        sink->Report(DiscSeverity::Fatal, from, "screen-section-missing",
                     "screen section [" + SpecSection(scrpath) + "] is missing or empty in " +
                         Quoted(file) + " (" +
                         std::to_string(CatalogueError::ScreenSectionMissing) + ")");
        return nullptr;
    }
    if (LookupItem(m_screens, scrpath))
        return nullptr;

    auto screen = std::make_unique<QVForm>();
    screen->AcrobatInstallPath = m_defaults.AcrobatInstallPath;
    screen->AcrobatNotInstalledString = m_defaults.AcrobatNotInstalledString;
    screen->ErrNoExecute = m_defaults.ErrNoExecute;
    screen->ErrNoPDFView = m_defaults.ErrNoPDFView;
    screen->Init(scrpath, m_defaults.BkgndBitmap, m_globals, *keys);

    QVForm* loaded = screen.get();
    m_screens.Add(scrpath, std::move(screen));
    return loaded;
}

} // namespace qv
