#pragma once

#include <memory>

namespace qv::ui {

// The window system connection of the program. Create it once, before any window; run()
// processes events until the last window of the program has closed.
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Returns at once with 0 when no window is open.
    int run();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qv::ui
