#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Accessibility.h"
#include "platform/ui/detail/Handlers.h"
#include "platform/ui/detail/X11Support.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <algorithm>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Whether every platform of the list is "xcb" (arguments after a colon aside).
bool OnlyX11(std::string_view named) {
    std::string_view rest = named;
    while (!rest.empty()) {
        const std::string_view entry = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        if (entry.substr(0, entry.find(':')) != "xcb")
            return false;
    }
    return true;
}

// The X display Qt will use on X11; throws NoDisplayError when it is not set or cannot be
// opened, where Qt would abort.
X11Connection ReachX11Display(int argc, char** argv) {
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

// The platform Qt is given, and the X connection held while Qt connects (so that a server
// whose only client it is does not reset in between).
struct PlatformChoice {
    std::string platform;  // passed as -platform; empty: the one named is left as it is
    bool fallback{false};  // the list ends in "offscreen", which means no display was usable
    std::string noDisplay; // the message when it comes to that
    X11Connection display;
};

// X11 where a display can be opened, in a Wayland session too (through XWayland): there the
// program places its windows itself, and the window search of the waits sees them. A native
// Wayland display otherwise. Qt aborts when no platform it tries can be used; the offscreen
// platform at the end of the list stands for that, and the program then says so itself.
PlatformChoice ChoosePlatform(int argc, char** argv) {
    PlatformChoice choice;
    const char* named = NonEmpty(OptionValue(argc, argv, "-platform"));
    if (!named)
        named = NonEmpty(std::getenv("QT_QPA_PLATFORM"));
    if (named) {
        if (OnlyX11(named)) {
            choice.display = ReachX11Display(argc, argv);
            return choice;
        }
        const std::string list = named;
        if (list.find("offscreen") == std::string::npos &&
            list.find("minimal") == std::string::npos) {
            choice.platform = list + ";offscreen";
            choice.fallback = true;
            choice.noDisplay =
                "no display could be opened: the platform \"" + list + "\" cannot be used";
        }
        return choice;
    }
    const char* wayland = NonEmpty(std::getenv("WAYLAND_DISPLAY"));
    try {
        choice.display = ReachX11Display(argc, argv);
        choice.platform = "xcb";
        return choice;
    } catch (const NoDisplayError& e) {
        if (!wayland)
            throw;
        choice.noDisplay =
            std::string(e.what()) + ", and the Wayland display \"" + wayland + "\" cannot be used";
    }
    choice.platform = "wayland;offscreen";
    choice.fallback = true;
    return choice;
}

// The toolkit's command line: the program's own with the platform chosen and the instance
// name of the windows' WM_CLASS.
struct ToolkitArguments {
    ToolkitArguments(int argc, char** argv, const std::string& platform) {
        for (int i = 0; i < argc; ++i)
            words.emplace_back(argv[i]);
        if (!platform.empty()) {
            words.emplace_back("-platform");
            words.push_back(platform);
        }
        if (!OptionValue(argc, argv, "-name")) {
            words.emplace_back("-name");
            words.emplace_back(ProgramClass);
        }
        for (std::string& word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
        count = static_cast<int>(words.size());
    }
    static constexpr const char* ProgramClass = "quorvel";
    std::vector<std::string> words;
    std::vector<char*> pointers;
    int count{0};
};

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

// While the toolkit connects to an X display it is told to paint without the MIT-SHM
// extension. With it, a repaint of a region the server may still be reading from the shared
// segment first waits for a round trip to the server: that wait, on every frame of the wait
// dialog's animation, cost more than the frame itself. The menu's repaints are small; sent
// through the socket they cost less. The toolkit reads the setting only while it connects,
// and it is taken back before anything else runs, so that no program the menu starts sees
// it. A setting the user made is left as it is.
class PaintWithoutSharedMemory {
public:
    PaintWithoutSharedMemory() : m_set(!qEnvironmentVariableIsSet(Name)) {
        if (m_set)
            qputenv(Name, "1");
    }
    ~PaintWithoutSharedMemory() { release(); }
    PaintWithoutSharedMemory(const PaintWithoutSharedMemory&) = delete;
    PaintWithoutSharedMemory& operator=(const PaintWithoutSharedMemory&) = delete;
    void release() {
        if (m_set)
            qunsetenv(Name);
        m_set = false;
    }

private:
    static constexpr const char* Name = "QT_XCB_NO_MITSHM";
    bool m_set;
};

} // namespace

bool InstallToolkitTranslations(const std::string& locale) {
    // One translator of the toolkit's own texts at a time, owned by the application.
    static QPointer<QTranslator> installed;
    if (!qApp)
        return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QString::fromStdString(locale)), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator->setParent(qApp);
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

// While the toolkit tries platforms that may not be usable, its messages about each
// failure are held back: when none is, the program's own line says so.
class QuietWhileTrying {
public:
    explicit QuietWhileTrying(bool on) : m_on(on) {
        if (m_on)
            m_previous = qInstallMessageHandler(Drop);
    }
    ~QuietWhileTrying() { release(); }
    QuietWhileTrying(const QuietWhileTrying&) = delete;
    QuietWhileTrying& operator=(const QuietWhileTrying&) = delete;
    void release() {
        if (m_on)
            qInstallMessageHandler(m_previous);
        m_on = false;
    }

private:
    static void Drop(QtMsgType, const QMessageLogContext&, const QString&) {}
    bool m_on;
    QtMessageHandler m_previous{nullptr};
};

struct Application::Impl {
    Impl(int argc, char** argv)
        : choice(ChoosePlatform(argc, argv)), arguments(argc, argv, choice.platform),
          quiet(choice.fallback), app(arguments.count, arguments.pointers.data()) {
        quiet.release();
        choice.display.reset();
        fonts.finish();
        noSharedMemory.release(); // after the warm-up's thread, which reads the environment
        if (choice.fallback && QGuiApplication::platformName() == QLatin1String("offscreen"))
            throw NoDisplayError(choice.noDisplay);
    }
    PaintWithoutSharedMemory noSharedMemory; // before the warm-up's thread starts
    FontconfigWarmUp fonts;
    PlatformChoice choice;
    ToolkitArguments arguments;
    QuietWhileTrying quiet;
    QApplication app;
};

Application::Application(int& argc, char** argv) : m_impl(std::make_unique<Impl>(argc, argv)) {
    // WM_CLASS and the Wayland app id name the desktop entry, quorvel.desktop.
    QApplication::setApplicationName(QString::fromLatin1(ToolkitArguments::ProgramClass));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ToolkitArguments::ProgramClass));
    // The program ends when its own windows say so (the hidden task-bar window included).
    QApplication::setQuitOnLastWindowClosed(false);
    detail::InstallAccessibility();
    InstallToolkitTranslations(QLocale::system().name().toStdString());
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
