#include "platform/desktop/WindowSearch.h"
#include "support/Polling.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"
#include "support/TestProcess.h"
#include "support/XvfbServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
// Xlib comes last: its macros (None, Bool) clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A window of the x11_test_window helper. It closes when told to (a file appears), so
// tests do not depend on timing; the helper is stopped at the end in any case.
class TestWindow {
public:
    TestWindow(const std::string& display, const std::filesystem::path& folder,
               std::vector<std::string> options)
        : m_closeFile((folder / "close").string()), m_idFile((folder / "id").string()) {
        std::vector<std::string> argv{test::HelperProgram("x11_test_window"), "--close-when",
                                      m_closeFile, "--id-file", m_idFile};
        argv.insert(argv.end(), options.begin(), options.end());
        m_process = std::make_unique<test::TestProcess>(
            argv, std::map<std::string, std::string>{{"DISPLAY", display}});
    }

    void close() const { std::ofstream{m_closeFile}; }
    bool waitUntilClosed() { return m_process->waitForEnd(20s); }
    // The client window's id, once it is on the server (0 when it never gets there).
    ::Window id() const {
        if (!test::PollUntil([&] { return std::filesystem::exists(m_idFile); }))
            return 0;
        ::Window id = 0;
        std::ifstream(m_idFile) >> id;
        return id;
    }

private:
    std::string m_closeFile;
    std::string m_idFile;
    std::unique_ptr<test::TestProcess> m_process;
};

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Each case has its own X server (without a window manager) and search.
class WindowSearchOnXvfb : public testing::Test {
protected:
    void SetUp() override {
        if (!test::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (tools/bootstrap installs it)";
        m_server = std::make_unique<test::XvfbServer>();
        m_search = std::make_unique<WindowSearch>(m_server->display());
    }
    void TearDown() override {
        m_windows.clear();
        m_search.reset();
        m_server.reset();
    }

    TestWindow& openWindow(std::vector<std::string> options) {
        const auto folder = m_dir.path() / std::to_string(m_windows.size());
        std::filesystem::create_directories(folder);
        m_windows.push_back(
            std::make_unique<TestWindow>(m_server->display(), folder, std::move(options)));
        return *m_windows.back();
    }
    bool appears(std::string_view windowClass, std::string_view title) {
        return test::PollUntil([&] { return m_search->TopLevelWindowExists(windowClass, title); });
    }
    bool disappears(std::string_view windowClass, std::string_view title) {
        return test::PollUntil([&] { return !m_search->TopLevelWindowExists(windowClass, title); });
    }

    test::ScratchDir m_dir;
    std::unique_ptr<test::XvfbServer> m_server;
    std::unique_ptr<WindowSearch> m_search;
    std::vector<std::unique_ptr<TestWindow>> m_windows;
};

TEST_F(WindowSearchOnXvfb, MatchesEitherPartOfTheClassAndTheTitleWithoutRegardToCase) {
    openWindow({"--instance", "setup32", "--class", "KestraneSetup", "--title",
                "Installation de Kestrane — Étape 1"});
    ASSERT_TRUE(appears("setup32", ""));
    EXPECT_TRUE(m_search->Available());
    const struct {
        std::string windowClass;
        std::string title;
        bool found;
    } cases[] = {
        {"setup32", "", true},
        {"SETUP32", "", true},
        {"kestranesetup", "", true},
        {"", "installation de kestrane — étape 1", true},
        {"KESTRANESETUP", "INSTALLATION DE KESTRANE — ÉTAPE 1", true},
        {"", "", true},
        {"setup", "", false},
        {"setup32 ", "", false},
        {"", "Installation de Kestrane", false},
        {"setup32", "Installation", false},
        {"other", "Installation de Kestrane — Étape 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("class '" + c.windowClass + "', title '" + c.title + "'");
        EXPECT_EQ(m_search->TopLevelWindowExists(c.windowClass, c.title), c.found);
    }
}

TEST_F(WindowSearchOnXvfb, WmNameCountsOnlyForAWindowWithoutNetWmName) {
    openWindow({"--instance", "legacy", "--wm-name", "Café"});
    openWindow({"--instance", "both", "--net-title", "New title", "--wm-name", "Old title"});
    ASSERT_TRUE(appears("legacy", ""));
    ASSERT_TRUE(appears("both", ""));
    EXPECT_TRUE(m_search->TopLevelWindowExists("legacy", "CAFÉ")); // Latin-1 WM_NAME
    EXPECT_TRUE(m_search->TopLevelWindowExists("both", "new title"));
    EXPECT_FALSE(m_search->TopLevelWindowExists("both", "old title"));
}

TEST_F(WindowSearchOnXvfb, AWindowIsNotFoundOnceItHasClosed) {
    TestWindow& window = openWindow({"--instance", "wizard", "--title", "Setup"});
    ASSERT_TRUE(appears("wizard", "setup"));
    window.close();
    ASSERT_TRUE(window.waitUntilClosed());
    EXPECT_TRUE(disappears("wizard", "setup"));
    EXPECT_FALSE(m_search->TopLevelWindowExists("", ""));
}

// A search that found nothing is asked again and again while the window is renamed: the
// search learns of the change rather than keeping its last answer.
TEST_F(WindowSearchOnXvfb, ATitleGivenAfterASearchIsFound) {
    const std::string rename = (m_dir.path() / "rename").string();
    TestWindow& window = openWindow(
        {"--instance", "wizard", "--title", "Starting", "--retitle-when", rename, "Setup"});
    ASSERT_NE(window.id(), 0u);
    ASSERT_TRUE(appears("wizard", "starting"));
    EXPECT_FALSE(m_search->TopLevelWindowExists("wizard", "setup"));
    EXPECT_FALSE(m_search->TopLevelWindowExists("wizard", "setup")); // the kept answer
    std::ofstream{rename};
    EXPECT_TRUE(appears("wizard", "setup"));
    EXPECT_FALSE(m_search->TopLevelWindowExists("wizard", "starting"));
}

TEST_F(WindowSearchOnXvfb, WithoutAWindowManagerOnlyMappedWindowsCount) {
    const TestWindow& hidden = openWindow({"--instance", "hidden", "--unmapped"});
    ASSERT_NE(hidden.id(), 0u);
    EXPECT_FALSE(m_search->TopLevelWindowExists("hidden", ""));
    EXPECT_FALSE(m_search->TopLevelWindowExists("", ""));
}

TEST_F(WindowSearchOnXvfb, TheClientInsideAWindowManagersFrameIsFound) {
    openWindow({"--framed", "--instance", "framed", "--class", "Framed", "--title", "In a frame"});
    EXPECT_TRUE(appears("FRAMED", "in a frame"));
}

// The test plays the window manager: a check window that names itself, and the list of
// clients on the root.
TEST_F(WindowSearchOnXvfb, TheClientListOfARunningWindowManagerIsUsed) {
    const TestWindow& listed = openWindow({"--instance", "listed", "--unmapped"});
    openWindow({"--instance", "unlisted"});
    const ::Window listedId = listed.id();
    ASSERT_NE(listedId, 0u);
    ASSERT_TRUE(appears("unlisted", "")); // no window manager yet: the mapped window counts

    const std::unique_ptr<Display, CloseDisplay> manager(XOpenDisplay(m_server->display().c_str()));
    ASSERT_TRUE(manager);
    const ::Window root = DefaultRootWindow(manager.get());
    const Atom check = XInternAtom(manager.get(), "_NET_SUPPORTING_WM_CHECK", False);
    const Atom clients = XInternAtom(manager.get(), "_NET_CLIENT_LIST", False);
    const ::Window checkWindow = XCreateSimpleWindow(manager.get(), root, 0, 0, 1, 1, 0, 0, 0);
    for (const ::Window window : {root, checkWindow})
        XChangeProperty(manager.get(), window, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&checkWindow), 1);
    XChangeProperty(manager.get(), root, clients, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&listedId), 1);
    XSync(manager.get(), False);

    EXPECT_TRUE(m_search->TopLevelWindowExists("listed", "")); // listed, though unmapped
    EXPECT_FALSE(m_search->TopLevelWindowExists("unlisted", ""));

    // The window manager ends and leaves its list behind: the list is stale.
    XDestroyWindow(manager.get(), checkWindow);
    XSync(manager.get(), False);
    EXPECT_TRUE(m_search->TopLevelWindowExists("unlisted", ""));
    EXPECT_FALSE(m_search->TopLevelWindowExists("listed", ""));
}

TEST_F(WindowSearchOnXvfb, WindowsThatVanishDuringASearchAreSkipped) {
    openWindow({"--churn", "--instance", "churn"});
    ASSERT_TRUE(appears("churn", ""));
    // A search for a window that is not there reads every window, many of them destroyed
    // after being listed (BadWindow). The program must neither end nor miss the window.
    for (int i = 0; i < 300; ++i) {
        ASSERT_FALSE(m_search->TopLevelWindowExists("absent", "nothing"));
        ASSERT_FALSE(m_search->TopLevelWindowExists("", "absent"));
    }
    EXPECT_TRUE(m_search->TopLevelWindowExists("churn", ""));
    EXPECT_TRUE(m_search->Available());
}

TEST_F(WindowSearchOnXvfb, ALostServerMakesTheSearchUnavailableWithoutEndingTheProgram) {
    openWindow({"--instance", "wizard"});
    ASSERT_TRUE(appears("wizard", ""));
    const std::string display = m_server->display();
    m_windows.clear();
    m_server->stop();
    EXPECT_FALSE(m_search->TopLevelWindowExists("wizard", ""));
    EXPECT_FALSE(m_search->Available());
    m_search.reset(); // closing a lost connection ends nothing either

    WindowSearch gone(display);
    EXPECT_FALSE(gone.Available());
    EXPECT_FALSE(gone.TopLevelWindowExists("", ""));
}

TEST_F(WindowSearchOnXvfb, TheProcessSearchUsesTheDisplayOfTheEnvironment) {
    const test::ScopedVariable display("DISPLAY", m_server->display());
    openWindow({"--instance", "wizard"});
    EXPECT_TRUE(test::PollUntil([] { return TopLevelWindowExists("Wizard", ""); }));
    EXPECT_TRUE(WindowSearchAvailable());
}

TEST(WindowSearch, WithoutADisplayTheSearchIsUnavailable) {
    const test::ScopedVariable display("DISPLAY", std::nullopt);
    WindowSearch search;
    EXPECT_FALSE(search.Available());
    EXPECT_FALSE(search.TopLevelWindowExists("", ""));
    const test::ScopedVariable empty("DISPLAY", "");
    WindowSearch emptyName;
    EXPECT_FALSE(emptyName.Available());
}

} // namespace
} // namespace qv
