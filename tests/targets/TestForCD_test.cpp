/*
 * Checks VerifyMedia, which tests whether a configuration file can be reached and, if prompting is
 * allowed, calls an asker between tries until it can, and NoCD, the dialog that does the asking in
 * the program. Most tests pass a lambda as the asker, to count calls and bring the drive back at a
 * chosen one. The last test lets the real dialog appear and has a timer press its button. The
 * frame hints of the dialog are read in a child process on a private X server.
 */
#include "platform/paths/DosPath.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"
#include "platform/ui/detail/TextPaneWidget.h"
#include "support/CurrentDirectory.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"
#include "support/TestProcess.h"
#include "support/XvfbServer.h"
#include "targets/NoCD.h"
#include "targets/TestForCD.h"

#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
// Xlib comes last: its macros clash with Qt's and GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qv {
namespace {

namespace fs = std::filesystem;

// A folder that stands in for drive D:, holding the configuration file menu\qv.ini. The
// disc is "taken out" by moving the folder away and "put back" by moving it back.
class StandInDrive : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_scratch.path() / "drive" / "menu");
        m_scratch.write("drive/menu/qv.ini", "[Global]\r\n");
        m_driveD.emplace("QUORVEL_DRIVE_D", drive());
        m_oldCwd.emplace();
    }
    // Both are reset here, in the reverse order of SetUp, because the scratch folder must still
    // exist: the fixture's members are destroyed only after TearDown.
    void TearDown() override {
        m_oldCwd.reset();
        m_driveD.reset();
    }

    std::string drive() const { return m_scratch.file("drive"); }
    // A rename keeps the contents, so the configuration file comes back with the folder. It throws
    // if the folder is not there, so takeOut and putBack must alternate.
    void takeOut() { fs::rename(drive(), m_scratch.file("away")); }
    void putBack() { fs::rename(m_scratch.file("away"), drive()); }

    test::ScratchDir m_scratch;
    std::optional<test::ScopedVariable> m_driveD;
    std::optional<qv::test::ScopedCurrentDirectory> m_oldCwd;
};

const std::string ConfigPath = "D:\\menu\\qv.ini";
const std::string MissingMessage =
    "Unable to access installer script in drive D:\\menu\\qv.ini.\r\nPlease re-insert CDROM.";

TEST_F(StandInDrive, ReadableDriveAsksNothing) {
    for (const bool prompt : {true, false}) {
        int asked = 0;
        EXPECT_TRUE(VerifyMedia(ConfigPath, prompt, [&](const std::string&) { ++asked; }));
        EXPECT_EQ(asked, 0);
    }
}

TEST_F(StandInDrive, MissingDriveWithoutPromptIsFalseAndAsksNothing) {
    takeOut();
    int asked = 0;
    EXPECT_FALSE(VerifyMedia(ConfigPath, false, [&](const std::string&) { ++asked; }));
    EXPECT_EQ(asked, 0);
    // A drive letter that names nothing here is never readable.
    EXPECT_FALSE(VerifyMedia("Q:\\setup\\qv.ini", false, [&](const std::string&) { ++asked; }));
    EXPECT_EQ(asked, 0);
}

TEST_F(StandInDrive, MissingDriveAsksAgainAfterEveryAnswerUntilItIsBack) {
    takeOut();
    std::vector<std::string> messages;
    // The drive is still away after the first two answers and back during the third, so the test
    // after that answer succeeds: three messages, then true.
    const bool result = VerifyMedia(ConfigPath, true, [&](const std::string& message) {
        messages.push_back(message);
        if (messages.size() == 3)
            putBack();
    });
    EXPECT_TRUE(result);
    ASSERT_EQ(messages.size(), 3u);
    for (const std::string& m : messages)
        EXPECT_EQ(m, MissingMessage);
}

TEST_F(StandInDrive, RelativePathIsTestedOnTheCurrentDrive) {
    qv::test::EnterFolder(drive());
    int asked = 0;
    EXPECT_TRUE(VerifyMedia(".\\menu\\qv.ini", true, [&](const std::string&) { ++asked; }));
    EXPECT_EQ(asked, 0);
}

TEST_F(StandInDrive, AnAskerThatFailsIsPassedOverAndTheDriveTestedAgain) {
    takeOut();
    int asked = 0;
    EXPECT_TRUE(VerifyMedia(ConfigPath, true, [&](const std::string&) {
        if (++asked == 2)
            putBack();
        // Thrown on both calls, also the one that has just put the drive back; the result must
        // come from the next test of the drive, not from how the asker ended.
        throw std::runtime_error("no dialog");
    }));
    EXPECT_EQ(asked, 2);
}

// Measures are in twips. Button and message share one centre line: 1440 + 1095 / 2 and 3975 / 2
// are both 1987.5.
TEST(NoCD, IsDesignedAsTheDiscDialog) {
    NoCD dialog;
    EXPECT_EQ(dialog.caption(), "Kestrane CDROM");
    EXPECT_DOUBLE_EQ(dialog.width(), 4005);
    EXPECT_DOUBLE_EQ(dialog.height(), 1365);
    EXPECT_DOUBLE_EQ(dialog.Message.left(), 0);
    EXPECT_DOUBLE_EQ(dialog.Message.top(), 120);
    EXPECT_DOUBLE_EQ(dialog.Message.width(), 3975);
    EXPECT_DOUBLE_EQ(dialog.Message.height(), 735);
    EXPECT_FALSE(dialog.Message.border());
    EXPECT_EQ(dialog.Message.alignment(), ui::Alignment::Centre);
    EXPECT_EQ(dialog.Message.backColour(), ui::SystemColour::ButtonFace);
    EXPECT_EQ(dialog.Command1.caption(), "OK");
    EXPECT_DOUBLE_EQ(dialog.Command1.left(), 1440);
    EXPECT_DOUBLE_EQ(dialog.Command1.top(), 960);
    EXPECT_DOUBLE_EQ(dialog.Command1.width(), 1095);
    EXPECT_DOUBLE_EQ(dialog.Command1.height(), 375);
}

// The frame the window manager is asked for, read back from an X server. Qt runs on X11 only
// in a process of its own, so the test runs itself again on a private Xvfb, where this
// variable tells it to look at the dialog there.
constexpr const char* OnDisplayVariable = "QV_TEST_NOCD_ON_DISPLAY";

void ExpectFixedFrameOnThisDisplay() {
    NoCD dialog;
    dialog.show();
    QWidget* widget = ui::detail::Access::impl(dialog).widget;
    // The properties are read below over a second connection to the server, so Qt has to work
    // through the show first.
    QApplication::processEvents();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto window = static_cast<::Window>(widget->winId());

    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, motif, 0, 5, False, motif, &type, &format, &count,
                                 &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(count, 5u);
    // Xlib hands back items of format 32 as an array of long, even where long has 64 bits, so the
    // data is read as long and not as a 32-bit type.
    const auto* hints = reinterpret_cast<const long*>(data);
    constexpr long Functions = 1, Decorations = 2;
    constexpr long FuncMove = 1L << 2;
    constexpr long DecorBorder = 1L << 1, DecorTitle = 1L << 3;
    // Exact values, 3, 4 and 10, rather than tests of single bits: any further function or
    // decoration would fail. Bit 0 of the last two masks would turn their meaning into "all except
    // these", so it has to be clear as well.
    EXPECT_EQ(hints[0], Functions | Decorations);
    EXPECT_EQ(hints[1], FuncMove) << "moved only: no resizing, closing, minimising";
    EXPECT_EQ(hints[2], DecorBorder | DecorTitle) << "no menu, resize handles or buttons";
    XFree(data);

    // Its smallest and largest size are its size.
    XSizeHints size{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, window, &size, &supplied));
    // The minimum and maximum fields mean something only when their flags are set.
    ASSERT_TRUE((size.flags & PMinSize) && (size.flags & PMaxSize));
    EXPECT_EQ(size.min_width, widget->width());
    EXPECT_EQ(size.min_height, widget->height());
    EXPECT_EQ(size.max_width, widget->width());
    EXPECT_EQ(size.max_height, widget->height());
    // At 15 twips to the pixel, 4005 / 15 = 267.
    EXPECT_EQ(widget->width(), 267); // 4005 twips
    XCloseDisplay(display);
    dialog.close();
}

TEST(NoCD, TheFrameHasNoMenuNoButtonsAndAFixedSize) {
    // True only in the child started below. This has to come first: without it the child would
    // start a server and a further child in turn.
    if (std::getenv(OnDisplayVariable)) {
        ExpectFixedFrameOnThisDisplay();
        return;
    }
    if (!test::XvfbServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed (tools/bootstrap installs it)";
    test::XvfbServer server;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // The filter keeps the child to this one test, so its exit code speaks for these checks alone.
    test::TestProcess child(
        {self, "--gtest_filter=NoCD.TheFrameHasNoMenuNoButtonsAndAFixedSize"},
        {{"DISPLAY", server.display()}, {"QT_QPA_PLATFORM", "xcb"}, {OnDisplayVariable, "1"}});
    ASSERT_TRUE(child.waitForEnd(std::chrono::seconds(60)));
    EXPECT_EQ(child.exitCode(), 0) << "the checks on the X server failed (output above)";
}

TEST(NoCD, MessageNamesTheWholePath) {
    EXPECT_EQ(NoCDMessage("D:\\menu\\qv.ini"), MissingMessage);
}

// The real dialog, answered by pressing its OK button once it is up.
class DialogAnswerer {
public:
    // Has to exist before the call that shows the dialog, since that call returns only after the
    // answers. The timer's callback holds this, so the object must stay where it was built.
    explicit DialogAnswerer(std::function<void(int)> beforeOk) : m_beforeOk(std::move(beforeOk)) {
        m_timer.setInterval(20);
        m_timer.onTimer = [this] { pressOkWhenShown(); };
    }
    int answered() const { return m_answered; }
    const std::vector<std::string>& texts() const { return m_texts; }

private:
    void pressOkWhenShown() {
        QWidget* dialog = QApplication::activeModalWidget();
        // Nothing to answer yet; the next tick, 20 ms later, looks again.
        if (!dialog || !dialog->isVisible())
            return;
        auto* text = dialog->findChild<ui::detail::TextPaneWidget*>();
        // A dialog without a text pane adds an empty string, which keeps texts() in step with
        // answered().
        m_texts.push_back(text ? text->shownText().toStdString() : std::string());
        // Called before the click, with 1 for the first dialog: what it changes is in place when
        // the click ends the dialog and the drive is tested again.
        m_beforeOk(++m_answered);
        if (auto* ok = dialog->findChild<QPushButton*>())
            ok->click();
    }

    std::function<void(int)> m_beforeOk;
    ui::Timer m_timer;
    int m_answered{0};
    std::vector<std::string> m_texts;
};

TEST_F(StandInDrive, TheDialogComesBackAfterOkUntilTheDriveIsBack) {
    // An open window of the program, as the main window is while the menu runs.
    ui::Window host;
    host.show();
    takeOut();
    // The first OK finds the drive still away and brings the dialog up again; the second comes
    // after putBack, so VerifyMedia returns true after two answers.
    DialogAnswerer answerer([&](int n) {
        if (n == 2)
            putBack();
    });
    EXPECT_TRUE(VerifyMedia(ConfigPath, true));
    EXPECT_EQ(answerer.answered(), 2);
    ASSERT_EQ(answerer.texts().size(), 2u);
    // The text box shows line breaks as such.
    EXPECT_EQ(answerer.texts()[0],
              "Unable to access installer script in drive D:\\menu\\qv.ini.\nPlease re-insert "
              "CDROM.");
    host.close();
}

} // namespace
} // namespace qv
