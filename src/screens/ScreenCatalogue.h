#pragma once

#include "screens/QVForm.h"
#include "screens/ScreenCollection.h"
#include "services/DiscDiagnostics.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

struct QVGlobals;

// Error numbers of the catalogue: a screen section missing or empty, a screen file missing.
namespace CatalogueError {
inline constexpr int ScreenSectionMissing = 1000;
inline constexpr int ScreenFileMissing = 1001;
} // namespace CatalogueError

// What every new screen starts from: the [Global] texts and the background picture.
struct ScreenDefaults {
    std::string AcrobatInstallPath;
    std::string AcrobatNotInstalledString;
    std::string ErrNoExecute;
    std::string ErrNoPDFView;
    std::string BkgndBitmap;
};

// Loads screens into a collection: one screen and, depth first, every screen its SCREEN
// buttons lead to, each once. The walk keeps its own stack, so a chain of any depth loads
// without growing the native stack.
class ScreenCatalogue {
public:
    ScreenCatalogue(ScreenCollection& screens, const QVGlobals& globals, ScreenDefaults defaults,
                    std::function<void()> processEvents = {})
        : m_screens(screens), m_globals(globals), m_defaults(std::move(defaults)),
          m_processEvents(std::move(processEvents)) {}

    // Raises 1001 for a missing screen file and 1000 for a missing or empty section, and
    // passes on the errors of a screen's own loading. Screens loaded before stay.
    // With the globals' diagnostics, a missing screen is reported there instead, at `from`
    // (the key that names the first screen) or at the Target of the button that leads to
    // it, and the walk goes on without it.
    void LoadScreen(std::string_view scrpath, const DiscPlace& from = {});

private:
    // Checks and loads one screen; the new screen, or nullptr when it is catalogued already
    // (or, with diagnostics, missing).
    QVForm* LoadOne(const std::string& scrpath, const DiscPlace& from);

    ScreenCollection& m_screens;
    const QVGlobals& m_globals;
    ScreenDefaults m_defaults;
    std::function<void()> m_processEvents;
};

} // namespace qv
