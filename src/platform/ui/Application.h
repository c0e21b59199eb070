#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace qv::ui {

// No window can be shown: no X display can be opened and no Wayland display can be used.
// The text is one line that says which.
class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window system connection of the program. Create it once, before any window; run()
// processes events until the last window of the program has closed.
// Loads the toolkit's own translations (the standard buttons of message boxes) for the
// locale ("de_DE"), in place of those loaded before; false when none are installed for it.
bool InstallToolkitTranslations(const std::string& locale);

class Application {
public:
    // Shows windows on X11 where a display can be opened (in a Wayland session through
    // XWayland), else on the Wayland display; a platform named by -platform or
    // QT_QPA_PLATFORM is used as named. Throws NoDisplayError when none can be used (the
    // toolkit would end the program there and then). Loads the toolkit's own translations
    // for the system's language.
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Returns at once with 0 when no window is open.
    int run();

    // For tools that draw the windows without showing them: called before the Application
    // is made, its windows are drawn in memory only (Qt's offscreen platform), whatever
    // the environment names.
    static void UseOffscreenPlatform();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qv::ui
