#pragma once

#include <memory>
#include <stdexcept>

namespace qv::ui {

// No window can be shown: the X display the toolkit would use is not set or cannot be
// opened. The text is one line that says which.
class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window system connection of the program. Create it once, before any window; run()
// processes events until the last window of the program has closed.
class Application {
public:
    // Throws NoDisplayError when the X display cannot be opened (the toolkit would end the
    // program there and then).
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
