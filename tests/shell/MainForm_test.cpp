/*
 * Checks the main window in three stages: as it is designed, through its start-up in Form_Load,
 * and in its tie to the task-bar entry, a HiddenForm. Start-up runs with replaceable steps that
 * write to a log, so the order of the steps and the state of the window at each can be compared.
 * Open windows are counted against the number before the test, which shows whether the main
 * window, the entry and the wait dialog opened and closed. Closing and focus need events to be
 * processed, so those tests drive the event loop themselves.
 */
#include "platform/paths/DosPath.h"
#include "platform/ui/Events.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Access.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "services/QVUniqueUtils.h"
#include "shell/HiddenForm.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDir.h"
#include "support/UiDriver.h"
#include "targets/ProcessLaunchTarget.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using ui::Rgb;

TEST(MainForm, DesignedWindow) {
    MainForm form;
    EXPECT_DOUBLE_EQ(form.width(), 7620);
    EXPECT_DOUBLE_EQ(form.height(), 5070);
    EXPECT_EQ(form.backColour(), Rgb(192, 192, 192));
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(form.mouseIcon().image.width(), 32);
    EXPECT_EQ(form.mouseIcon().image.height(), 32);
    EXPECT_EQ(form.mouseIcon().hotX, 12);
    EXPECT_EQ(form.mouseIcon().hotY, 1);
    // The hot spot is on the hand, not on its see-through surroundings.
    EXPECT_NE(form.mouseIcon().image.pixel(12, 1), form.mouseIcon().transparent);
    // The corner must be see-through, or the pointer would appear as a filled square.
    EXPECT_EQ(form.mouseIcon().image.pixel(0, 0), form.mouseIcon().transparent);
    EXPECT_TRUE(form.Screens.Empty());
}

// Pins the state before any settings or layout are applied; the layout builds on these values,
// such as the heights 495 and 375.
TEST(MainForm, DesignedControls) {
    MainForm f;
    EXPECT_EQ(f.UButtonFrame.backColour(), Rgb(192, 192, 192));
    EXPECT_EQ(f.OverlayPic(0).container(), &f.GrFrame);
    EXPECT_FALSE(f.OverlayPic(0).visible());
    EXPECT_TRUE(f.OverlayPic(0).autoSize());

    EXPECT_EQ(f.UserButton(0).container(), &f.UButtonFrame);
    EXPECT_FALSE(f.UserButton(0).visible());
    EXPECT_DOUBLE_EQ(f.UserButton(0).height(), 495);
    const ui::Label& userCap = f.UserButtonCap(0);
    EXPECT_EQ(userCap.container(), &f.UButtonFrame);
    EXPECT_FALSE(userCap.visible());
    EXPECT_EQ(userCap.textColour(), Rgb(0, 255, 255));
    EXPECT_TRUE(userCap.transparent());
    EXPECT_EQ(userCap.alignment(), ui::Alignment::Centre);
    // The last field is the text colour as a number with red in the lowest byte: Rgb(0, 255, 255)
    // is 255 * 65536 + 255 * 256 + 0 = 16776960.
    EXPECT_EQ(GetFontSpec(userCap), "System|9.75|-1|0|0|0|16776960");

    EXPECT_EQ(f.ControlButton(0).container(), &f.CButtonFrame);
    EXPECT_FALSE(f.ControlButton(0).visible());
    EXPECT_DOUBLE_EQ(f.ControlButton(0).height(), 375);
    const ui::Label& controlCap = f.ControlButtonCap(0);
    EXPECT_EQ(controlCap.container(), &f.CButtonFrame);
    EXPECT_FALSE(controlCap.visible());
    EXPECT_TRUE(controlCap.transparent());
    EXPECT_EQ(controlCap.alignment(), ui::Alignment::Centre);
    EXPECT_EQ(GetFontSpec(controlCap), "System|9.75|-1|0|0|0|0");

    const ui::Label& os = f.OSVersionLabel;
    EXPECT_EQ(os.container(), &f.CButtonFrame);
    EXPECT_DOUBLE_EQ(os.width(), 3375);
    EXPECT_DOUBLE_EQ(os.height(), 255);
    EXPECT_EQ(os.textColour(), Rgb(255, 255, 255));
    EXPECT_TRUE(os.transparent());
    EXPECT_EQ(os.alignment(), ui::Alignment::Right);
    EXPECT_EQ(os.fontName(), "Arial");
    EXPECT_DOUBLE_EQ(os.fontSize(), 6.75);

    EXPECT_DOUBLE_EQ(f.URLButton.left(), 240);
    EXPECT_DOUBLE_EQ(f.URLButton.top(), 240);
    EXPECT_DOUBLE_EQ(f.URLButton.width(), 2175);
    EXPECT_DOUBLE_EQ(f.URLButton.height(), 290);
    // Stops the test here if the second caption is missing, because the loop below reads it.
    ASSERT_TRUE(f.URLButtonCap.exists(1));
    for (int i : {0, 1}) {
        EXPECT_EQ(f.URLButtonCap(i).container(), &f.URLButton);
        // The captions are higher than the button that holds them, 375 against 290.
        EXPECT_DOUBLE_EQ(f.URLButtonCap(i).height(), 375);
        EXPECT_TRUE(f.URLButtonCap(i).transparent());
        EXPECT_EQ(f.URLButtonCap(i).alignment(), ui::Alignment::Centre);
        EXPECT_TRUE(f.URLButtonCap(i).visible());
    }

    EXPECT_TRUE(f.TipsText.border());
    EXPECT_EQ(f.TipsText.backColour(), Rgb(255, 255, 255));
    EXPECT_EQ(GetFontSpec(f.TipsText), "System|9.75|-1|0|0|0|0");

    // These pictures only store images for the buttons and must not appear in the window.
    for (const ui::PictureBox* p : {&f.UpPic, &f.DownPic, &f.UpCntlPic, &f.DownCntlPic, &f.TempPic})
        EXPECT_FALSE(p->visible());
    EXPECT_TRUE(f.TempPic.autoSize());
    EXPECT_FALSE(f.UpPic.autoSize());
}

// Start-up with stand-in steps that write down what ran.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        // Form_Load makes the program folder the current directory, so the old one is kept for
        // TearDown.
        m_cwd = dos::CurrentDirectory();
        // Logs the current directory to prove that it was changed before the configuration is
        // looked for.
        steps.getConfigPath = [this] {
            log.push_back("config in " + dos::CurrentDirectory());
            return std::string("D:\\menu\\qv.ini");
        };
        steps.loadGlobalSettings = [this](MainForm& f, const std::string& path) {
            log.push_back("load " + path);
            // Set here because start-up passes this text on to showScreen, whose log entry then
            // shows that it arrived.
            f.FirstScreenSpec = "main.ini|Start";
            // Read when the step runs, so a test can still switch it on after SetUp.
            if (failLoad)
                throw Error(1002, "Configuration file not found <" + path + ">");
        };
        steps.layoutMainWindow = [this](MainForm& f) {
            // The layout has to be done while the window is still hidden, or the user would see
            // the controls move.
            log.push_back(std::string("layout, shown ") + (f.visible() ? "yes" : "no"));
        };
        steps.showScreen = [this](MainForm& f, const std::string& spec) {
            log.push_back("show " + spec + (f.visible() ? " on the shown window" : ""));
        };
    }
    // Runs after a failed assertion too, so a broken test does not leave the next one in another
    // directory.
    void TearDown() override { dos::SetCurrentDirectory(m_cwd); }

    StartupSteps steps;
    std::vector<std::string> log;
    bool failLoad{false};
    test::RecordingMessageBoxes boxes;

private:
    std::string m_cwd;
};

TEST_F(StartupTest, RunsTheStepsInOrderAndShowsTheMainWindow) {
    // Other windows may be open already, so only the difference is compared.
    const int before = ui::Window::OpenWindowCount();
    MainForm form;
    ASSERT_TRUE(form.Form_Load(steps));
    // The log fixes the order: the layout comes before the window is shown, and the first screen
    // after it.
    EXPECT_EQ(log, (std::vector<std::string>{"config in " + dos::ProgramFolder(),
                                             "load D:\\menu\\qv.ini", "layout, shown no",
                                             "show main.ini|Start on the shown window"}));
    EXPECT_EQ(form.Globals().ConfigPath, "D:\\menu\\qv.ini");
    EXPECT_FALSE(form.Globals().OSVersionText.empty());
    EXPECT_TRUE(form.visible());
    // The main window and the task-bar entry are open; the wait dialog has closed.
    EXPECT_EQ(ui::Window::OpenWindowCount(), before + 2);
    HiddenForm* hidden = form.TaskBarEntry();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->caption(), "Kestrane CDROM");
    EXPECT_EQ(hidden->Parent, &form);
    // -12000 twips are 800 pixels to the left of the screen and above it, which keeps the entry's
    // window out of sight.
    EXPECT_DOUBLE_EQ(hidden->left(), -12000);
    EXPECT_DOUBLE_EQ(hidden->top(), -12000);
    EXPECT_TRUE(hidden->isOpen());
    EXPECT_TRUE(boxes.shown.empty());

    // Closing the main window closes the task-bar entry: no window is left.
    form.close();
    // The entry object outlives its window, so the pointer can still be asked after the close.
    EXPECT_FALSE(hidden->isOpen());
    EXPECT_EQ(ui::Window::OpenWindowCount(), before);
}

// The wait dialog shows only once loading has taken longer than its delay, noticed while
// events are processed (as loading a screen does); a start-up done sooner never opens it.
TEST_F(StartupTest, TheWaitDialogShowsOnlyWhenLoadingTakesLonger) {
    struct Case {
        int delay;
        int loadMilliseconds;
        bool dialog;
    };
    // A load that is done at once stays below 500 ms, one of 120 ms passes a delay of 20, and a
    // delay of 0 shows the dialog at the first round of events.
    for (const Case c : {Case{500, 0, false}, Case{20, 120, true}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.delay);
        steps.waitDialogDelay = c.delay;
        int openWhileLoading = 0, openWhenShown = 0;
        // This step and showScreen hold references to locals of this pass, so both are set again
        // in each pass before Form_Load.
        steps.loadGlobalSettings = [&](MainForm& f, const std::string&) {
            f.FirstScreenSpec = "main.ini|Start";
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(c.loadMilliseconds);
            // A do loop, so that events are processed once even when the load time is 0; the case
            // with delay 0 relies on it.
            do
                ui::ProcessPendingEvents();
            while (std::chrono::steady_clock::now() < until);
            openWhileLoading = ui::Window::OpenWindowCount();
        };
        steps.showScreen = [&](MainForm&, const std::string&) {
            openWhenShown = ui::Window::OpenWindowCount();
        };
        const int before = ui::Window::OpenWindowCount();
        MainForm form;
        ASSERT_TRUE(form.Form_Load(steps));
        // The main window and the task-bar entry, and the dialog when it showed.
        EXPECT_EQ(openWhileLoading, before + 2 + (c.dialog ? 1 : 0));
        // A dialog that showed stays open until the first screen is up, and is gone when Form_Load
        // returns.
        EXPECT_EQ(openWhenShown, before + 2 + (c.dialog ? 1 : 0));
        EXPECT_EQ(ui::Window::OpenWindowCount(), before + 2);
        form.close();
    }
}

TEST_F(StartupTest, AnErrorWhileReadingIsReportedAndTheMainWindowNeverShows) {
    failLoad = true;
    // The report step has the duty of closing both windows; Form_Load then only returns false.
    steps.reportStartupError = [this](const Error& e, ui::Window& wait, ui::Window& main) {
        // The log expects " waiting": the wait window must be open when the error is reported,
        // even though this load fails at once.
        log.push_back("report " + std::to_string(e.Number()) + (wait.isOpen() ? " waiting" : ""));
        wait.close();
        main.close();
    };
    const int before = ui::Window::OpenWindowCount();
    MainForm form;
    EXPECT_FALSE(form.Form_Load(steps));
    // Neither the layout nor the first screen may run after the failure.
    EXPECT_EQ(log, (std::vector<std::string>{"config in " + dos::ProgramFolder(),
                                             "load D:\\menu\\qv.ini", "report 1002 waiting"}));
    EXPECT_FALSE(form.visible());
    EXPECT_FALSE(form.TaskBarEntry()->isOpen());
    EXPECT_EQ(ui::Window::OpenWindowCount(), before);
}

TEST_F(StartupTest, TheProgramsOwnReportNamesTheErrorAndEndsStartup) {
    failLoad = true;
    steps.reportStartupError = ProgramStartupSteps().reportStartupError;
    const int before = ui::Window::OpenWindowCount();
    MainForm form;
    EXPECT_FALSE(form.Form_Load(steps));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The message is the error's description, its number in brackets, and then a second line that
    // says the program ends.
    EXPECT_EQ(boxes.shown[0].text, "Configuration file not found <D:\\menu\\qv.ini>(1002).\r\n"
                                   "Quorvel execution terminated.");
    EXPECT_EQ(boxes.shown[0].title, "Kestrane CDROM");
    EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(ui::Window::OpenWindowCount(), before);
}

TEST_F(StartupTest, ErrorsAfterTheSettingsAreReadPassOnUnchanged) {
    // Only errors from reading the settings go to the report step. One from the layout leaves
    // Form_Load as it was thrown.
    steps.layoutMainWindow = [](MainForm&) { throw Error(11, "Division by zero"); };
    MainForm form;
    try {
        form.Form_Load(steps);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 11);
        EXPECT_EQ(e.Description(), "Division by zero");
    }
    EXPECT_TRUE(boxes.shown.empty());
    // Nobody has reported the error and closed the windows, so the test does it.
    form.close();
}

TEST(HiddenForm, ClosingTheTaskBarEntryClosesTheMainWindowOnlyWhenTheUserDidIt) {
    MainForm form;
    HiddenForm hidden;
    hidden.Parent = &form;
    // Ties the windows in the other direction, so that closing either one could reach the other;
    // the unload mode is what keeps this from going round in a circle.
    form.onUnload = [&] { hidden.close(); };
    form.show();
    hidden.show();
    bool cancel = false;
    // Called directly with the mode of a close from code, which must leave the main window open
    // and not veto the close.
    hidden.Form_QueryUnload(cancel, ui::UnloadMode::FromCode);
    EXPECT_TRUE(form.isOpen());
    EXPECT_FALSE(cancel);

    // The user closes the entry: the query closes the main window, which closes the entry.
    ASSERT_TRUE(ui::detail::Access::runCloseQuery(hidden, ui::UnloadMode::FromControlMenu));
    // The query has closed the main window, whose onUnload called hidden.close() in the middle of
    // the entry's own close. Finishing that close must still leave both closed.
    ui::detail::Access::finishClose(hidden);
    EXPECT_FALSE(form.isOpen());
    EXPECT_FALSE(hidden.isOpen());
}

TEST(MainForm, ClosingItDuringAWaitEndsTheWaitAndTheProgramGoesOn) {
    // A program that runs until it is ended, and writes its process id.
    test::ScratchDir dir;
    const std::string pidFile = dir.file("pid");
    // The shell writes its own process id and then lets sleep take its place with exec, so the id
    // in the file is that of the running program.
    dir.write("hold.sh", "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 30\n");
    std::filesystem::permissions(dir.file("hold.sh"), std::filesystem::perms::owner_all);
    test::RecordingMessageBoxes boxes;
    MainForm form;
    form.show();
    // The task bar closes the main window while the wait runs.
    ui::Timer closer;
    closer.setInterval(100);
    closer.onTimer = [&] {
        // The file appears once the program runs, so the close cannot come before the wait has
        // something to wait for.
        if (!std::filesystem::exists(pidFile))
            return;
        // Switched off first, so that a later tick does not close the window a second time.
        closer.setEnabled(false);
        ASSERT_TRUE(ui::detail::Access::runCloseQuery(form, ui::UnloadMode::FromControlMenu));
        ui::detail::Access::finishClose(form);
    };
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(ProcessLaunchTarget(
        {form, {}}, "APPWAIT", dos::ToDosPath(dir.file("hold.sh")) + ", , Waiting, , , Done."));
    // The program sleeps for 30 seconds, so returning in under 20 shows that the close ended the
    // wait and not the program.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_FALSE(form.isOpen());
    EXPECT_TRUE(form.ProgramEnding());
    EXPECT_TRUE(boxes.shown.empty()); // no closing message for an end that has not come
    std::ifstream in(pidFile);
    int pid = 0;
    in >> pid;
    // Must hold before the calls below: kill with 0 or a negative number would signal whole
    // process groups, the test's own among them.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only tells whether the process exists.
    EXPECT_EQ(::kill(pid, 0), 0) << "the started program was ended";
    ::kill(pid, SIGKILL);
}

// Which of the program's windows is active once pending events have been processed.
class ActiveWindow {
public:
    // Opens a third window, which the checks use to take the activation away from the two under
    // test.
    ActiveWindow(HiddenForm& hidden, MainForm& form) : m_hidden(hidden), m_form(form) {
        m_elsewhere.show();
    }
    ~ActiveWindow() { m_elsewhere.close(); }
    // It keeps an open window and references to the two forms, so it is not copied.
    ActiveWindow(const ActiveWindow&) = delete;
    ActiveWindow& operator=(const ActiveWindow&) = delete;

    // Activates the task-bar entry, as a click on it does, coming from another window, and
    // gives the window that is active after what follows (nullptr for another one).
    const ui::Window* afterActivatingTheEntry() {
        activate(m_elsewhere);
        m_hidden.setFocus();
        // Waits only until the other window has lost the activation, since either the entry or the
        // main window may have it by then.
        test::ProcessEventsUntil([&] { return !m_elsewhere.isActive(); });
        return settled();
    }
    // Runs the handler by itself and gives the window that is active then.
    const ui::Window* afterTheHandler() {
        activate(m_hidden);
        // Calls the handler without a focus event, so that its own effect can be seen.
        m_hidden.Form_GotFocus();
        return settled();
    }

private:
    // An activation asked for is carried out in the next rounds of event processing.
    const ui::Window* settled() const {
        for (int i = 0; i < 3; ++i)
            ui::ProcessPendingEvents();
        return current();
    }
    void activate(ui::Window& window) {
        // The request alone is not enough; the loop below processes events until the window really
        // is active.
        window.setFocus();
        test::ProcessEventsUntil([&] { return window.isActive(); });
    }
    const ui::Window* current() const {
        if (m_hidden.isActive())
            return &m_hidden;
        if (m_form.isActive())
            return &m_form;
        return nullptr;
    }

    HiddenForm& m_hidden;
    MainForm& m_form;
    ui::Window m_elsewhere;
};

TEST(HiddenForm, FocusGoesToTheMainWindowOnlyWhenItIsVisibleAndEnabled) {
    MainForm form;
    HiddenForm hidden;
    hidden.Parent = &form;
    hidden.show();
    ActiveWindow active(hidden, form);
    // The main window hidden: the entry keeps the focus, with no error.
    EXPECT_EQ(active.afterActivatingTheEntry(), &hidden);
    form.show();
    // Visible but disabled: the main window cannot take the focus, so the entry has to keep it.
    form.setEnabled(false);
    EXPECT_EQ(active.afterActivatingTheEntry(), &hidden);
    form.setEnabled(true);
    EXPECT_EQ(active.afterActivatingTheEntry(), &form);
    // Without a parent the handler must do nothing, and the entry stays active.
    hidden.Parent = nullptr;
    EXPECT_EQ(active.afterActivatingTheEntry(), &hidden);
    hidden.Parent = &form;
    EXPECT_EQ(active.afterTheHandler(), &form);
    form.setEnabled(false);
    EXPECT_EQ(active.afterTheHandler(), &hidden);
    // A close from code does not reach the main window, so that one is closed by itself.
    hidden.close();
    form.close();
}

} // namespace
} // namespace qv
