#include "screens/ScreenCatalogue.h"

#include "platform/Error.h"
#include "screens/QVButton.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"

#include <vector>

namespace qv {

namespace {

// A screen whose buttons are still being followed, and the next button to look at.
struct PendingScreen {
    QVForm* screen;
    QVForm::ButtonCollection::iterator next;
};

} // namespace

void ScreenCatalogue::LoadScreen(std::string_view scrpath) {
    // Each screen is done with its buttons in collection order before the walk returns to
    // the screen that led to it: the same order as following every link at once, depth first.
    std::vector<PendingScreen> pending;
    auto enter = [&](const std::string& spec) {
        if (QVForm* screen = LoadOne(spec))
            pending.push_back({screen, screen->Buttons.begin()});
    };

    enter(std::string(scrpath));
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
            enter(button.Target());
    }
}

QVForm* ScreenCatalogue::LoadOne(const std::string& scrpath) {
    if (m_processEvents)
        m_processEvents();

    const std::string file = SpecFile(scrpath);
    if (!FileExists(file))
        throw Error(CatalogueError::ScreenFileMissing, "Unable to find screen file <" + file + ">");
    if (!SpecExists(scrpath))
        throw Error(CatalogueError::ScreenSectionMissing,
                    "Duplicate find screen definition.\r\n <" + file + " : " +
                        SpecSection(scrpath) + ">");
    if (LookupItem(m_screens, scrpath))
        return nullptr;

    auto screen = std::make_unique<QVForm>();
    screen->AcrobatInstallPath = m_defaults.AcrobatInstallPath;
    screen->AcrobatNotInstalledString = m_defaults.AcrobatNotInstalledString;
    screen->ErrNoExecute = m_defaults.ErrNoExecute;
    screen->ErrNoPDFView = m_defaults.ErrNoPDFView;
    screen->Init(scrpath, m_defaults.BkgndBitmap, m_globals);

    QVForm* loaded = screen.get();
    m_screens.add(scrpath, std::move(screen));
    return loaded;
}

} // namespace qv
