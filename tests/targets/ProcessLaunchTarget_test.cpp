#include "platform/paths/DosPath.h"
#include "support/CurrentDirectory.h"
#include "support/RecordingLaunchHost.h"
#include "support/RecordingMessageBoxes.h"
#include "support/StandInDesktop.h"
#include "targets/ProcessLaunchTarget.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// A desktop with a text viewer and a PDF viewer that is not installed yet; the browser is
// gone, so nothing opens web pages (which would otherwise go to the text viewer, as HTML is
// a kind of text), and nothing opens ZIP files.
const test::StandInDesktop& Desktop() {
    return test::StandInDesktop::Install({
        {.name = "textviewer", .mimeTypes = "text/plain;", .onPath = true},
        {.name = "pdfviewer", .mimeTypes = "application/pdf;", .installed = false},
        {.name = "browser", .mimeTypes = "text/html;", .installed = false},
    });
}

// The order of the fields matters: viewerArguments is built from desktop, and context from host,
// so each source has to be declared first.
class LaunchTest : public testing::Test {
protected:
    void SetUp() override {
        QV_SKIP_WITHOUT_MIME_DATABASE(desktop);
        desktop.makeDocument("README.TXT", "Read me.\n");
        desktop.makeDocument("-notes.txt", "Not an option.\n");
        desktop.makeDocument("MANUAL.PDF", "%PDF-1.4\n");
        desktop.makeDocument("archive.zip", std::string("PK\x03\x04", 4));
        // A start recorded earlier would otherwise pass for one of this test, and break the check
        // that the text viewer was not started.
        desktop.forgetStarts("textviewer");
        m_cwd.emplace(desktop.documents());
    }
    // The probe lies in the program folder, not among the documents, and one test creates it.
    // Removing a file that does not exist is no error, so this suits the other tests too.
    void TearDown() override { fs::remove(probe); }

    bool Run(const std::string& kind, const std::string& targ) {
        return ProcessLaunchTarget(context, kind, targ);
    }
    // An installer of the PDF viewer; with `installs` false it installs nothing. The viewer
    // writes its arguments, one a line, to viewerArguments.
    std::string Installer(bool installs) const {
        const fs::path viewer = desktop.documents() / "viewer-template";
        // The redirection truncates the file, so it holds the arguments of the latest start only.
        std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << viewerArguments << "'\n";
        fs::permissions(viewer, fs::perms::owner_all);
        const fs::path script = desktop.documents() / (installs ? "install.sh" : "nothing.sh");
        // Without a copy command the script is just its first line: it starts and ends normally
        // but leaves no viewer behind.
        std::ofstream(script) << "#!/bin/sh\n"
                              << (installs ? "cp '" + viewer.string() + "' '" +
                                                 desktop.program("pdfviewer") + "'\n"
                                           : std::string());
        fs::permissions(script, fs::perms::owner_all);
        return dos::ToDosPath(script.string());
    }

    const test::StandInDesktop& desktop = Desktop();
    const fs::path probe = fs::path(dos::ProgramFolderPosix()) / "dummy.htm";
    const std::string viewerArguments = desktop.document("viewer-arguments");
    test::RecordingMessageBoxes boxes;
    test::RecordingLaunchHost host;
    // NOSUCH.EXE makes the installation fail unless a test sets another path. ErrNoExecute holds
    // its placeholder twice to check that both are filled in, as in "Could not start MISSING.EXE
    // (MISSING.EXE)."
    LaunchContext context{host,
                          {.AcrobatInstallPath = "NOSUCH.EXE",
                           .AcrobatNotInstalledString = "Install the viewer?",
                           .ErrNoExecute = "Could not start %%1 (%%1)."}};
    std::optional<test::ScopedCurrentDirectory> m_cwd;
};

TEST_F(LaunchTest, KindsWithoutARunnerDoNothingAndSucceed) {
    // Lower-case "app" is no known kind here, while the batch tests run "reboot" and " appasso "
    // with success. Case and blanks are therefore dealt with on the batch's side, before the kind
    // is looked up.
    for (const char* kind : {"SCREEN", "HELP", "BATCH", "app", ""})
        EXPECT_TRUE(Run(kind, "whatever")) << kind;
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(host.enabling.empty());
}

TEST_F(LaunchTest, RebootAnsweredNoAsksItsFirstFieldAndLetsTheBatchGoOn) {
    std::ofstream(desktop.document("REBOOT.BAT"), std::ios::binary)
        << "REBOOT, \"Restart now, please?CRLFYour changes wait.\", ignored\r\n"
        << "reboot , Keep crlf as it is\r\n"
        << "APPASSO, MISSING.TXT, Reached\r\n";
    // One answer for each of the two REBOOT lines; the third box is a plain warning.
    boxes.answer(ui::MessageAnswer::No);
    boxes.answer(ui::MessageAnswer::No);
    ProcessBatchTarget(context, "REBOOT.BAT");
    ASSERT_EQ(boxes.shown.size(), 3u);
    // The quotes keep the comma inside the first field, and the third field does not show. CRLF in
    // capitals becomes a line break, while the lower-case crlf of the second line stays as text.
    EXPECT_EQ(boxes.shown[0].text, "Restart now, please?\r\nYour changes wait.");
    EXPECT_EQ(boxes.shown[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::None);
    EXPECT_EQ(boxes.shown[0].title, "Kestrane CDROM");
    EXPECT_EQ(boxes.shown[1].text, "Keep crlf as it is");
    // This warning belongs to the line after both questions, so it proves that answering No did
    // not stop the batch.
    EXPECT_EQ(boxes.shown[2].text, "Reached");
}

TEST_F(LaunchTest, AppAssoOpensTheDocumentWithItsProgram) {
    // The name is given in lower case, yet the viewer must get the full path spelled as on the
    // disc, README.TXT.
    EXPECT_TRUE(Run("APPASSO", "readme.txt, \"No viewer here\""));
    EXPECT_EQ(desktop.arguments("textviewer"),
              std::vector<std::string>{desktop.document("README.TXT")});
    // A document whose name starts with '-' arrives as a path, not as an option.
    desktop.forgetStarts("textviewer");
    EXPECT_TRUE(Run("APPASSO", "-NOTES.TXT"));
    EXPECT_EQ(desktop.arguments("textviewer"),
              std::vector<std::string>{desktop.document("-notes.txt")});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(host.enabling.empty());
}

TEST_F(LaunchTest, AppAssoWarnsWithItsSecondFieldWhenItCannotOpen) {
    const struct {
        const char* targ;
        const char* warning;
    } cases[] = {
        {"archive.zip, \"Nothing opens ZIP files.\"", "Nothing opens ZIP files."}, // no program
        {"MISSING.TXT, Missing", "Missing"},                                       // no document
        {"MISSING.TXT", ""},                                                       // no field 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targ);
        // The result is true even though nothing opened, so a batch would go on after the warning.
        EXPECT_TRUE(Run("APPASSO", c.targ));
        test::ExpectOneMessage(boxes, {c.warning, ui::MessageIcon::Warning, "Kestrane CDROM"});
    }
    EXPECT_FALSE(desktop.started("textviewer"));
}

TEST_F(LaunchTest, PdfWithoutViewerAnsweredNoTriesTheDocumentItselfQuietly) {
    boxes.answer(ui::MessageAnswer::No);
    EXPECT_TRUE(Run("PDF", "MANUAL.PDF"));
    // After the No the document is still tried, but nothing on this desktop opens PDF files. That
    // failure adds no second box and the result stays true.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Install the viewer?");
    EXPECT_EQ(boxes.shown[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::Question);
    EXPECT_EQ(host.enabling, (std::vector<bool>{false, true}));
}

TEST_F(LaunchTest, PdfWhoseInstallationInstallsNothingFailsWithoutMessage) {
    // Two ways to end up without a viewer: an installer that cannot be started, and one that runs
    // but installs nothing.
    for (const std::string& installer : {std::string("NOSUCH.EXE"), Installer(false)}) {
        SCOPED_TRACE(installer);
        context.texts.AcrobatInstallPath = installer;
        host.enabling.clear();
        EXPECT_FALSE(Run("PDF", "MANUAL.PDF"));
        ASSERT_EQ(boxes.shown.size(), 1u); // the question alone
        boxes.shown.clear();
        // A single pair: the window was disabled and enabled once, with no second pair for a
        // viewer run.
        EXPECT_EQ(host.enabling, (std::vector<bool>{false, true}));
    }
}

TEST_F(LaunchTest, PdfInstallsTheViewerThenWaitsForIt) {
    context.texts.AcrobatInstallPath = Installer(true);
    // No answer is queued, so the question counts as yes and the installer script copies the
    // viewer into place.
    EXPECT_TRUE(Run("PDF", "MANUAL.PDF"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The viewer ran to its end before the target returned, with the main window
    // disabled while the installer ran and while the viewer ran.
    std::ifstream arguments(viewerArguments);
    std::string got;
    std::getline(arguments, got);
    EXPECT_EQ(got, desktop.document("MANUAL.PDF"));
    EXPECT_EQ(host.enabling, (std::vector<bool>{false, true, false, true}));
}

TEST_F(LaunchTest, NoBrowserWarnsAndLetsTheBatchGoOnUntilALineFails) {
    std::ofstream(probe) << "";
    std::ofstream(desktop.document("RUN.BAT"), std::ios::binary)
        << "URL, http://example.com/\r\n"
        << "remark\r\n"
        << " appasso , README.TXT\r\n"
        << "APP, MISSING.EXE\r\n"
        << "APPASSO, MISSING.TXT, \"Never shown\"\r\n";
    // The URL line warns but does not stop the batch, the remark does nothing, and README.TXT is
    // opened. The APP line fails and ends the run.
    ProcessBatchTarget(context, "RUN.BAT");
    // A third box would be "Never shown" from the last line, so the count of two shows that the
    // batch stopped before it.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Unable to display URL. No internet browser available.");
    EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::Warning);
    EXPECT_EQ(boxes.shown[1].text, "Could not start MISSING.EXE (MISSING.EXE).");
    EXPECT_EQ(boxes.shown[1].icon, ui::MessageIcon::Error);
    // The lines before the failing one ran; the one after it never did.
    EXPECT_EQ(desktop.arguments("textviewer"),
              std::vector<std::string>{desktop.document("README.TXT")});
    EXPECT_TRUE(host.mainWindowEnabled());
}

} // namespace
} // namespace qv
