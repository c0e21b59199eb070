#include "platform/desktop/Association.h"
#include "platform/paths/DosPath.h"
#include "support/CurrentDirectory.h"
#include "support/ScratchDir.h"
#include "support/StandInDesktop.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The stand-in desktop of these cases:
// - the browser (an absolute Exec, given URIs) opens text/html,
// - the viewer (a bare name found on PATH, given file names) opens PDF files and text/plain,
// - image/gif belongs to an entry whose program is gone.
const test::StandInDesktop& Desktop() {
    return test::StandInDesktop::Install({
        {.name = "browser", .mimeTypes = "text/html;", .fieldCode = "%u"},
        {.name = "viewer", .mimeTypes = "application/pdf;text/plain;", .onPath = true},
        {.name = "removed", .mimeTypes = "image/gif;", .installed = false},
    });
}

class Association : public testing::Test {
protected:
    void SetUp() override { QV_SKIP_WITHOUT_MIME_DATABASE(desktop); }
    void makeDocument(const std::string& name, const std::string& bytes) const {
        desktop.makeDocument(name, bytes);
    }

    const test::StandInDesktop& desktop = Desktop();
};

TEST_F(Association, DocumentsResolveToTheirTypesDefaultProgram) {
    makeDocument("dummy.htm", "");
    makeDocument("PAGE.HTM", "<html><body>page</body></html>");
    makeDocument("manual.pdf", "%PDF-1.4\n");
    makeDocument("notes.txt", "some notes\n");
    makeDocument("LISEZMOI", "Lisez-moi : un texte sans extension.\n");
    const std::string browser = dos::ToDosPath(desktop.program("browser"));
    const std::string viewer = dos::ToDosPath(desktop.program("viewer"));
    const struct {
        std::string document;
        std::string program;
    } cases[] = {
        {"dummy.htm", browser}, // empty: the name alone decides, as the extension does
        {"PAGE.HTM", browser},  {"manual.pdf", viewer}, // a bare Exec name, found on PATH
        {"notes.txt", viewer},  {"LISEZMOI", viewer},   // no known name: the content says text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const AssociationLookup found = FindAssociatedProgram("Z:" + desktop.document(c.document));
        EXPECT_EQ(found.status, AssociationStatus::Found);
        EXPECT_EQ(found.programPath, c.program);
    }
}

TEST_F(Association, ARelativePathIsTakenFromTheCurrentDirectoryWithoutRegardToCase) {
    makeDocument("sub/notes.txt", "text\n");
    test::ScopedCurrentDirectory inDocuments(desktop.documents());
    const AssociationLookup found = FindAssociatedProgram("SUB\\NOTES.TXT");
    EXPECT_EQ(found.status, AssociationStatus::Found);
    EXPECT_EQ(found.programPath, dos::ToDosPath(desktop.program("viewer")));
}

TEST_F(Association, NoAssociationIsToldApartFromOtherFailures) {
    makeDocument("archive.zip", std::string("PK\x03\x04", 4) + "zip");
    makeDocument("blob", std::string("\x01\x02\x03\xff\xfe", 5));
    makeDocument("picture.gif", "GIF89a");
    fs::create_directories(desktop.documents() / "folder.pdf");
    ASSERT_EQ(mkfifo(desktop.document("fifo.txt").c_str(), 0600), 0);
    const struct {
        std::string document;
        int status;
    } cases[] = {
        {"archive.zip", AssociationStatus::NoAssociation},
        {"blob", AssociationStatus::NoAssociation},
        {"picture.gif", AssociationStatus::NoAssociation}, // its program is gone
        {"missing.pdf", AssociationStatus::FileNotFound},
        {"folder.pdf", AssociationStatus::FileNotFound},
        {"fifo.txt", AssociationStatus::FileNotFound}, // and no wait for a writer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const std::string dosPath = "Z:" + desktop.document(c.document);
        const AssociationLookup found = FindAssociatedProgram(dosPath);
        EXPECT_EQ(found.status, c.status);
        EXPECT_EQ(found.programPath, "");
        EXPECT_EQ(OpenWithAssociation(dosPath), c.status);
    }
    EXPECT_EQ(FindAssociatedProgram("").status, AssociationStatus::FileNotFound);
    EXPECT_EQ(FindAssociatedProgram("\\\\server\\share\\a.txt").status,
              AssociationStatus::FileNotFound);
}

// Given as a file name (%f) or a URI (%u), a local document reaches the program as its
// absolute path, so a name that begins with '-' is never an option.
TEST_F(Association, OpeningGivesTheProgramTheAbsolutePathOfTheDocument) {
    const struct {
        std::string document;
        std::string program;
    } cases[] = {
        {"-x.txt", "viewer"},
        {"Read me é.txt", "viewer"},
        {"-My Page.htm", "browser"},
    };
    test::ScopedCurrentDirectory inDocuments(desktop.documents());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        makeDocument(c.document, "text\n");
        desktop.forgetStarts(c.program);
        EXPECT_EQ(OpenWithAssociation(c.document), AssociationStatus::Found);
        const auto started = desktop.waitForStart(c.program);
        ASSERT_TRUE(started) << c.program << " did not start";
        ASSERT_GE(started->size(), 2u);
        EXPECT_EQ(started->at(0), "arg:" + desktop.document(c.document));
        EXPECT_EQ(started->at(1).rfind("arg:", 0), std::string::npos) << "one argument only";
    }
}

TEST_F(Association, TheStartedProgramIsNoChildOfOursAndHoldsNoDescriptorOfOurs) {
    makeDocument("notes.txt", "text\n");
    // Deliberately inheritable: GIO has to close it in the child itself.
    const int probe = open(desktop.probe().c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(probe, 0);
    desktop.forgetStarts("viewer");
    EXPECT_EQ(OpenWithAssociation("Z:" + desktop.document("notes.txt")), AssociationStatus::Found);
    // No child of ours at all: GIO's intermediate child is gone and the program is not ours.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    const auto started = desktop.waitForStart("viewer");
    close(probe);
    ASSERT_TRUE(started) << "the viewer did not start";
    for (const std::string& line : *started) {
        EXPECT_NE(line, "leaked");
        EXPECT_NE(line, "ppid:" + std::to_string(getpid()));
    }
}

} // namespace
} // namespace qv
