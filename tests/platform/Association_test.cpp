#include "platform/Association.h"
#include "platform/DosPath.h"
#include "support/CurrentDirectory.h"
#include "support/ScratchDir.h"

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

// A desktop of stand-in applications in a scratch folder. GIO reads the XDG folders once per
// process, so the desktop is made before this program's first GIO call and kept to its end,
// and every case uses the same applications:
// - the browser (an absolute Exec, given URIs) opens text/html,
// - the viewer (a bare name found on PATH, given file names) opens PDF files and text/plain,
// - image/gif belongs to an entry whose program is gone.
// Each application writes what it got to '<name>.log': one 'arg:' line per argument, its
// parent's pid, and 'leaked' when it holds the probe descriptor of this process.
class StandInDesktop {
public:
    static StandInDesktop& Get() {
        static StandInDesktop desktop;
        return desktop;
    }

    bool hasMimeDatabase() const { return fs::exists("/usr/share/mime/mime.cache"); }
    std::string browser() const { return m_dir.file("apps/browser"); }
    std::string viewer() const { return m_dir.file("bin/viewer"); }
    std::string probe() const { return m_dir.file("probe-descriptor"); }
    fs::path documents() const { return m_dir.path() / "documents"; }
    std::string document(const std::string& name) const { return (documents() / name).string(); }

    void forgetStarts(const std::string& application) const {
        fs::remove(m_dir.file(application + ".log"));
    }
    // The record of the application's last start, waited for with a generous bound.
    std::optional<std::vector<std::string>> waitForStart(const std::string& application) const {
        const fs::path log = m_dir.file(application + ".log");
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!fs::exists(log)) {
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
        std::istringstream in(m_dir.read(application + ".log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    StandInDesktop() {
        for (const char* folder : {"data/applications", "config", "system-data", "system-config",
                                   "bin", "apps", "documents"})
            fs::create_directories(m_dir.path() / folder);
        if (hasMimeDatabase())
            fs::create_directory_symlink("/usr/share/mime", m_dir.path() / "system-data/mime");

        writeProgram(browser(), "browser");
        writeProgram(viewer(), "viewer");
        writeEntry("qv-browser", browser() + " %u", "text/html;");
        writeEntry("qv-viewer", "viewer %f", "application/pdf;text/plain;");
        writeEntry("qv-gone", m_dir.file("apps/removed") + " %f", "image/gif;");
        m_dir.write("config/mimeapps.list", "[Default Applications]\n"
                                            "text/html=qv-browser.desktop\n"
                                            "application/pdf=qv-viewer.desktop\n"
                                            "text/plain=qv-viewer.desktop\n"
                                            "image/gif=qv-gone.desktop\n");

        setenv("XDG_DATA_HOME", m_dir.file("data").c_str(), 1);
        setenv("XDG_DATA_DIRS", m_dir.file("system-data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", m_dir.file("system-config").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        // No session bus (GIO would tell it of each start) and no virtual file systems.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_dir.file("no-bus")).c_str(), 1);
        setenv("GIO_USE_VFS", "local", 1);
        const char* path = std::getenv("PATH");
        setenv("PATH", (m_dir.file("bin") + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }

    void writeProgram(const std::string& path, const std::string& name) const {
        const std::string log = m_dir.file(name + ".log");
        std::ofstream(path) << "#!/bin/sh\n"
                            << "{\n"
                            << "  for a in \"$@\"; do printf 'arg:%s\\n' \"$a\"; done\n"
                            << "  printf 'ppid:%s\\n' \"$PPID\"\n"
                            << "  for fd in /proc/$$/fd/*; do\n"
                            << "    [ \"$(readlink \"$fd\")\" = '" << probe()
                            << "' ] && echo leaked\n"
                            << "  done\n"
                            << "} > '" << log << ".tmp'\n"
                            << "mv '" << log << ".tmp' '" << log << "'\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    void writeEntry(const std::string& id, const std::string& exec,
                    const std::string& types) const {
        std::ofstream entry(m_dir.file("data/applications/" + id + ".desktop"));
        entry << "[Desktop Entry]\nType=Application\n";
        entry << "Name=" << id << "\nExec=" << exec << "\nMimeType=" << types << "\n";
    }

    test::ScratchDir m_dir;
};

class Association : public testing::Test {
protected:
    void SetUp() override {
        if (!desktop.hasMimeDatabase())
            GTEST_SKIP() << "no MIME database (/usr/share/mime): install shared-mime-info";
    }
    void makeDocument(const std::string& name, const std::string& bytes) const {
        const fs::path path = desktop.documents() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    const StandInDesktop& desktop = StandInDesktop::Get();
};

TEST_F(Association, DocumentsResolveToTheirTypesDefaultProgram) {
    makeDocument("dummy.htm", "");
    makeDocument("PAGE.HTM", "<html><body>page</body></html>");
    makeDocument("manual.pdf", "%PDF-1.4\n");
    makeDocument("notes.txt", "some notes\n");
    makeDocument("LISEZMOI", "Lisez-moi : un texte sans extension.\n");
    const std::string browser = dos::ToDosPath(desktop.browser());
    const std::string viewer = dos::ToDosPath(desktop.viewer());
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
    EXPECT_EQ(found.programPath, dos::ToDosPath(desktop.viewer()));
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
