#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Handlers.h"
#include "platform/ui/detail/X11Support.h"

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <string>
#include <string_view>
#include <thread>

namespace qv::ui {

namespace {

// The value after an option of the toolkit's command line ("-platform xcb"; also written
// with two dashes), none when it is not given.
const char* OptionValue(int argc, char** argv, std::string_view option) {
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        if (arg == option)
            return argv[i + 1];
    }
    return nullptr;
}

const char* NonEmpty(const char* text) {
    return text && *text ? text : nullptr;
}

// Whether Qt can only show windows on X11: every platform it is told to try is "xcb"
// (arguments after a colon aside), or none is named and no Wayland display is announced,
// so that Qt takes its default, X11. Anything else is left to Qt.
bool OnlyX11(int argc, char** argv) {
    const char* named = NonEmpty(OptionValue(argc, argv, "-platform"));
    if (!named)
        named = NonEmpty(std::getenv("QT_QPA_PLATFORM"));
    if (!named)
        return !NonEmpty(std::getenv("WAYLAND_DISPLAY"));
    std::string_view rest = named;
    while (!rest.empty()) {
        const std::string_view entry = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        if (entry.substr(0, entry.find(':')) != "xcb")
            return false;
    }
    return true;
}

// A connection to the X display Qt will use, held while Qt connects, so that a server whose
// only client it is does not reset in between. None when Qt does not need X11; throws
// NoDisplayError when the display is not set or cannot be opened, where Qt would abort.
X11Connection ReachX11Display(int argc, char** argv) {
    if (!OnlyX11(argc, argv))
        return nullptr;
    const char* name = NonEmpty(OptionValue(argc, argv, "-display"));
    if (!name)
        name = NonEmpty(std::getenv("DISPLAY"));
    if (!name)
        throw NoDisplayError("no display could be opened: DISPLAY is not set");
    X11Connection connection = OpenX11Display(name);
    if (!connection)
        throw NoDisplayError(std::string("no display could be opened: \"") + name + "\"");
    return connection;
}

// Reads fontconfig's configuration and font caches on a thread of its own while the
// toolkit connects to the display: the first text measured (the wait dialog's) would
// otherwise wait for them. The toolkit then finds fontconfig ready.
class FontconfigWarmUp {
public:
    FontconfigWarmUp() : m_thread([] { FcInit(); }) {}
    ~FontconfigWarmUp() { finish(); }
    FontconfigWarmUp(const FontconfigWarmUp&) = delete;
    FontconfigWarmUp& operator=(const FontconfigWarmUp&) = delete;
    void finish() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

} // namespace

struct Application::Impl {
    Impl(int& argc, char** argv) : display(ReachX11Display(argc, argv)), app(argc, argv) {
        display.reset();
        fonts.finish();
    }
    FontconfigWarmUp fonts;
    X11Connection display;
    QApplication app;
};

Application::Application(int& argc, char** argv) : m_impl(std::make_unique<Impl>(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("Qv32"));
    // The program ends when its own windows say so (the hidden task-bar window included).
    QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() = default;

void Application::UseOffscreenPlatform() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

int Application::run() {
    if (EndedByUnhandledError())
        return 1;
    if (Window::OpenWindowCount() == 0)
        return 0;
    const int status = QApplication::exec();
    return EndedByUnhandledError() ? 1 : status;
}

} // namespace qv::ui
