/*
 * Checks the translation between DOS paths and POSIX paths on a real folder tree. The fixture
 * builds a small disc folder, names it as drive D: through an environment variable and makes its
 * MENU folder current; Z: stands for the whole file system. Lookups walk a DOS path component by
 * component without regard to case and answer with the spelling on disk, or with nothing. Since
 * the results depend on the environment, the current directory and the files present, many tests
 * change one of these between two lookups and expect the second to follow.
 */
#include "platform/paths/DosPath.h"
#include "support/CurrentDirectory.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;
using qv::dos::CurrentDirectory;
using qv::dos::ResolveExisting;
using qv::dos::ResolveForCreate;
using qv::dos::SetCurrentDirectory;
using qv::dos::ToDosPath;

namespace {

// A folder standing in for the disc in drive D:, with the current directory at D:\MENU.
class DosPathTest : public ::testing::Test {
protected:
    // The order matters: the folder must exist before it can be made canonical, and the tree
    // before MENU can be entered. The canonical form is needed because results are compared with
    // paths in which links are already resolved.
    void SetUp() override {
        m_scratch.emplace();
        ASSERT_FALSE(m_scratch->path().empty());
        m_temp = fs::canonical(m_scratch->path());
        m_disc = m_temp / "disc";
        fs::create_directories(m_disc / "MENU");
        fs::create_directories(m_disc / "Setup");
        fs::create_directories(m_disc / "two words");
        Touch(m_disc / "MENU" / "Qv.ini");
        Touch(m_disc / "Setup" / "SETUP.EXE");
        Touch(m_disc / "two words" / "x");
        m_driveD.emplace("QUORVEL_DRIVE_D", m_disc.string());
        m_cwd.emplace(m_disc / "MENU");
    }

    // Undoes SetUp in reverse, so the guards of the current directory and of the variable go while
    // the scratch folder still exists. One test calls this pair by hand for each of its cases, so
    // both must stay repeatable.
    void TearDown() override {
        m_cwd.reset();
        m_driveD.reset();
        m_scratch.reset();
    }

    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    // The empty case is separate because m_disc / "" would add a trailing slash and no longer
    // equal the folder's own path as text.
    std::string Disc(const std::string& rest = {}) const {
        return rest.empty() ? m_disc.string() : (m_disc / rest).string();
    }

    // These are optionals so that SetUp can build them in order and TearDown can end them before
    // the fixture itself is destroyed.
    std::optional<qv::test::ScratchDir> m_scratch;
    fs::path m_temp;
    fs::path m_disc;
    std::optional<qv::test::ScopedVariable> m_driveD;
    std::optional<qv::test::ScopedCurrentDirectory> m_cwd;
};

struct ResolveCase {
    const char* dosPath;
    const char* expected; // below the disc folder; nullptr: names nothing
};

TEST_F(DosPathTest, ResolvesExistingPathsFromTheCurrentDirectoryAndDrives) {
    // Dots are worked out on the text before the disk is asked: "SETUP\..\..\setup\Setup.Exe"
    // starts in D:\MENU, where there is no SETUP, and still ends at Setup/SETUP.EXE. Surplus ".."
    // stop at the root of the drive. "D:" and "D:qv.ini" start at the current directory of D:,
    // whereas "D:\" and a leading backslash start at its root.
    const ResolveCase cases[] = {
        {"D:\\MENU\\Qv.ini", "MENU/Qv.ini"},
        {"d:\\menu\\QV.INI", "MENU/Qv.ini"},
        {"D:/menu/qv.ini", "MENU/Qv.ini"},
        {"D:\\menu\\\\qv.ini", "MENU/Qv.ini"},
        {".\\qv.ini", "MENU/Qv.ini"},
        {"qv.ini", "MENU/Qv.ini"},
        {"D:qv.ini", "MENU/Qv.ini"},
        {"..\\setup\\setup.exe", "Setup/SETUP.EXE"},
        {"SETUP\\..\\..\\setup\\Setup.Exe", "Setup/SETUP.EXE"},
        {"..\\..\\..\\..\\SETUP\\SETUP.EXE", "Setup/SETUP.EXE"},
        {"\\setup\\setup.exe", "Setup/SETUP.EXE"},
        {"D:\\TWO WORDS\\X", "two words/x"},
        {"D:\\menu\\", "MENU"},
        {"D:\\menu\\.", "MENU"},
        {"D:", "MENU"},
        {".", "MENU"},
        {"D:\\", ""},
        {"\\", ""},
        {"D:\\menu\\nothing.ini", nullptr},
        {"D:\\nothing\\qv.ini", nullptr},
        {"D:\\menu\\qv.ini\\x", nullptr},
        {"D:\\menu\\q?.ini", nullptr},
        {"D:\\menu\\*.ini", nullptr},
        {"D:\\menu\\qv.ini:stream", nullptr},
        {"C:\\menu\\qv.ini", nullptr},
        {"E:\\", nullptr},
        {"1:\\", nullptr},
        {"\\\\server\\share\\qv.ini", nullptr},
        {"//server/share", nullptr},
        {"\\\\?\\D:\\menu\\qv.ini", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dosPath);
        const auto resolved = ResolveExisting(c.dosPath);
        if (!c.expected) {
            // The value is streamed only when the expectation fails, and then there is one to
            // show.
            EXPECT_FALSE(resolved.has_value()) << *resolved;
            continue;
        }
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(fs::path(*resolved), fs::path(Disc(c.expected)));
    }
}

TEST_F(DosPathTest, DriveZIsTheRootOfTheFileSystem) {
    // Iterating an absolute path yields "/" first, which is skipped because "Z:" already stands
    // for it. So /tmp/s/disc/MENU/QV.INI becomes Z:\tmp\s\disc\MENU\QV.INI.
    std::string dos = "Z:";
    for (const auto& part : m_disc / "MENU" / "QV.INI")
        if (part != "/")
            dos += "\\" + part.string();
    EXPECT_EQ(ResolveExisting(dos), Disc("MENU/Qv.ini"));
    EXPECT_EQ(ResolveExisting("Z:\\"), "/");
    EXPECT_EQ(ResolveExisting("z:\\.."), "/");
}

TEST_F(DosPathTest, ExactNameWinsThenTheFirstCaseInsensitiveMatchInByteOrder) {
    // The three names differ only in case, so this needs a file system that tells them apart.
    fs::create_directories(m_disc / "case");
    for (const char* name : {"readme.txt", "ReadMe.txt", "README.TXT"})
        Touch(m_disc / "case" / name);
    EXPECT_EQ(ResolveExisting("D:\\case\\readme.txt"), Disc("case/readme.txt"));
    EXPECT_EQ(ResolveExisting("D:\\case\\ReadMe.txt"), Disc("case/ReadMe.txt"));
    // No file is spelled this way, so byte order decides: capitals sort before small letters,
    // which puts README.TXT before ReadMe.txt and readme.txt.
    EXPECT_EQ(ResolveExisting("D:\\case\\Readme.TXT"), Disc("case/README.TXT"));
}

TEST_F(DosPathTest, FoldersOnTheWayMustBeFolders) {
    Touch(m_disc / "data");
    fs::create_directories(m_disc / "DATA");
    Touch(m_disc / "DATA" / "x");
    // The file "data" is the exact match, but a component with more to follow must be a folder, so
    // the walk takes DATA. In the next lookup the name comes last and the exact match wins.
    EXPECT_EQ(ResolveExisting("D:\\data\\x"), Disc("DATA/x"));
    EXPECT_EQ(ResolveExisting("D:\\data"), Disc("data"));
}

TEST_F(DosPathTest, MatchesLettersBeyondAsciiWithoutRegardToCase) {
    Touch(m_disc / "MENU" / "\xc3\xa4rger.txt"); // ärger.txt
    // The capital letter is the bytes C3 84 and the small one C3 A4, so comparing bytes or folding
    // ASCII alone would miss the file.
    EXPECT_EQ(ResolveExisting("\xc3\x84RGER.TXT"), Disc("MENU/\xc3\xa4rger.txt"));
}

TEST_F(DosPathTest, NamesOnDiskThatAreNotUtf8AreFoundAsWritten) {
    // A lone E9 is not valid UTF-8. In such a name the ASCII letters still match in either case,
    // but the other bytes must be equal: C9, the Latin-1 capital of E9, does not find it.
    Touch(m_disc / "MENU" / "caf\xe9.txt"); // Latin-1 bytes
    EXPECT_EQ(ResolveExisting("caf\xe9.txt"), Disc("MENU/caf\xe9.txt"));
    EXPECT_EQ(ResolveExisting("CAF\xe9.TXT"), Disc("MENU/caf\xe9.txt"));
    EXPECT_FALSE(ResolveExisting("CAF\xc9.TXT").has_value());
}

TEST_F(DosPathTest, HostileInputNamesNothing) {
    // The explicit length keeps the zero byte in the string. If the path were cut there, it would
    // read "qv.ini", which exists.
    EXPECT_FALSE(ResolveExisting(std::string("qv.ini\0x", 8)).has_value());
    EXPECT_FALSE(ResolveExisting(std::string(10 * 1024 * 1024, 'a')).has_value());
    std::string deep;
    // All these steps up end at the root of the drive, so what is looked up in the end is a
    // missing name there.
    for (int i = 0; i < 100000; ++i)
        deep += "..\\";
    EXPECT_FALSE(ResolveExisting(deep + "nothing").has_value());
    EXPECT_FALSE(ResolveExisting("\xff\xfe\\\xc3").has_value());
    // Longer than the 255 bytes that Linux file systems commonly allow for one name.
    EXPECT_FALSE(ResolveExisting(std::string(300, 'x')).has_value());
    EXPECT_FALSE(ResolveForCreate(std::string("new\0.ini", 8)).has_value());
}

TEST_F(DosPathTest, ResolveForCreateKeepsTheNewNameAsWritten) {
    // Only the last component may be missing; the folders before it must exist and are given in
    // their spelling on disk. A name that is already there in another case gives the existing
    // file, so that creating it does not leave two files differing only in case.
    const ResolveCase cases[] = {
        {"D:\\menu\\New.ini", "MENU/New.ini"},
        {"new.ini", "MENU/new.ini"},
        {"..\\SETUP\\Sema.txt", "Setup/Sema.txt"},
        {"D:\\menu\\QV.INI", "MENU/Qv.ini"}, // the existing file is the one meant
        {"D:\\menu\\", "MENU"},
        {"D:\\missing\\new.ini", nullptr},
        {"D:\\menu\\qv.ini\\new.ini", nullptr},
        {"D:\\menu\\a*b", nullptr},
        {"C:\\new.ini", nullptr},
        {"\\\\server\\share\\new.ini", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dosPath);
        const auto resolved = ResolveForCreate(c.dosPath);
        if (!c.expected) {
            EXPECT_FALSE(resolved.has_value()) << *resolved;
            continue;
        }
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(fs::path(*resolved), fs::path(Disc(c.expected)));
    }
}

TEST_F(DosPathTest, TrailingBlanksAndDotsOfEachComponentAreDropped) {
    // The rule applies to each component, not just to the end of the path. A component of three
    // dots is emptied by it and adds nothing, while ".." keeps its meaning. In "qv .ini" the blank
    // is not at the end, so it counts.
    const ResolveCase existing[] = {
        {"qv.ini ", "MENU/Qv.ini"},
        {"QV.INI.", "MENU/Qv.ini"},
        {"D:\\menu\\qv.ini . .", "MENU/Qv.ini"},
        {"D:\\menu. \\qv.ini", "MENU/Qv.ini"},
        {"..\\setup \\setup.exe.", "Setup/SETUP.EXE"},
        {"D:\\two words \\x", "two words/x"},
        {"D:\\menu\\...", "MENU"},
        {"D:\\menu\\ qv.ini", nullptr}, // leading blanks stay
        {"D:\\menu\\qv .ini", nullptr},
    };
    for (const auto& c : existing) {
        SCOPED_TRACE(c.dosPath);
        const auto resolved = ResolveExisting(c.dosPath);
        // "-" stands for no result on both sides; it cannot equal a real answer, which is an
        // absolute path.
        EXPECT_EQ(resolved.value_or("-"), c.expected ? Disc(c.expected) : "-");
    }
    // Every row here must name something, since expected goes to Disc without a test for nullptr.
    const ResolveCase created[] = {
        {"new.ini ", "MENU/new.ini"},
        {"D:\\menu. \\New.ini..", "MENU/New.ini"},
        {"qv.ini ", "MENU/Qv.ini"},
        {"D:\\menu\\. .", "MENU"},
    };
    for (const auto& c : created) {
        SCOPED_TRACE(c.dosPath);
        EXPECT_EQ(ResolveForCreate(c.dosPath).value_or("-"), Disc(c.expected));
    }
}

TEST_F(DosPathTest, ReportsPosixPathsInDosForm) {
    // A path below the disc folder could be written on Z: as well; D: is preferred.
    EXPECT_EQ(ToDosPath(Disc("MENU")), "D:\\MENU");
    EXPECT_EQ(ToDosPath(Disc("MENU") + "/"), "D:\\MENU");
    EXPECT_EQ(ToDosPath(Disc()), "D:\\");
    EXPECT_EQ(ToDosPath(Disc("MENU/../Setup/./SETUP.EXE")), "D:\\Setup\\SETUP.EXE");
    EXPECT_EQ(ToDosPath("/usr//bin"), "Z:\\usr\\bin");
    EXPECT_EQ(ToDosPath("/"), "Z:\\");
    // Without a slash in between this names the folder "discx", so comparing the leading
    // characters alone would wrongly put it on D:.
    EXPECT_EQ(ToDosPath(Disc() + "x/y").substr(0, 3), "Z:\\"); // a sibling, not below D:
    EXPECT_EQ(ToDosPath("Qv.ini"), "D:\\MENU\\Qv.ini");
}

TEST_F(DosPathTest, CurrentDirectoryIsReportedAndChangedInDosForm) {
    EXPECT_EQ(CurrentDirectory(), "D:\\MENU");
    EXPECT_TRUE(SetCurrentDirectory("..\\setup"));
    EXPECT_EQ(CurrentDirectory(), "D:\\Setup");
    EXPECT_EQ(fs::current_path(), fs::path(Disc("Setup")));
    EXPECT_TRUE(SetCurrentDirectory("D:\\"));
    EXPECT_EQ(CurrentDirectory(), "D:\\");
    // A file and a missing folder are both refused, and a refused change leaves the current
    // directory as it was.
    EXPECT_FALSE(SetCurrentDirectory("D:\\menu\\qv.ini"));
    EXPECT_FALSE(SetCurrentDirectory("D:\\missing"));
    EXPECT_EQ(CurrentDirectory(), "D:\\");
    EXPECT_TRUE(SetCurrentDirectory("Z:\\"));
    EXPECT_EQ(CurrentDirectory(), "Z:\\");
    // A relative path on another drive than the current one starts at that drive's root.
    EXPECT_EQ(ResolveExisting("D:menu\\qv.ini"), Disc("MENU/Qv.ini"));
}

TEST_F(DosPathTest, DriveDGoesAwayWithItsFolder) {
    // Steps out of the disc folder first, because it is about to be removed.
    qv::test::EnterFolder(m_temp);
    ASSERT_TRUE(ResolveExisting("D:\\").has_value());
    fs::remove_all(m_disc);
    EXPECT_FALSE(ResolveExisting("D:\\").has_value());
    EXPECT_FALSE(ResolveExisting("D:\\menu\\qv.ini").has_value());
    EXPECT_FALSE(ResolveForCreate("D:\\new.ini").has_value());
    EXPECT_EQ(ToDosPath(m_temp.string()).substr(0, 3), "Z:\\");
}

TEST_F(DosPathTest, DriveDFollowsItsFolderWhenItComesBackOrIsReplaced) {
    qv::test::EnterFolder(m_temp);
    // Finds the path once beforehand, so that the lookups below would show an answer kept from
    // here.
    ASSERT_EQ(ResolveExisting("D:\\menu\\qv.ini"), Disc("MENU/Qv.ini"));
    // Removed and made again (a disc taken out and put back): D: is there again.
    fs::remove_all(m_disc);
    EXPECT_FALSE(ResolveExisting("D:\\menu\\qv.ini").has_value());
    // Made again with other capitals, so a correct answer has to come from the new folder and
    // cannot be the old text.
    fs::create_directories(m_disc / "Menu");
    Touch(m_disc / "Menu" / "QV.ini");
    EXPECT_EQ(ResolveExisting("D:\\menu\\qv.ini"), Disc("Menu/QV.ini"));
    // Replaced by a link to another folder: D: is that folder.
    const fs::path other = m_temp / "other";
    fs::create_directories(other / "MENU");
    Touch(other / "MENU" / "qv.INI");
    fs::remove_all(m_disc);
    fs::create_directory_symlink(other, m_disc);
    // The answer names the target of the link and not the link, and the reverse translation below
    // agrees with that.
    EXPECT_EQ(ResolveExisting("D:\\menu\\qv.ini"), (other / "MENU" / "qv.INI").string());
    EXPECT_EQ(ToDosPath(other.string()), "D:\\");
    // A relative override follows the current directory.
    m_driveD->Set("other");
    // Taken from m_temp, "other" is the folder made above. Once that folder is current, the same
    // text means other/other, which does not exist.
    EXPECT_EQ(ResolveExisting("D:\\"), other.string());
    qv::test::EnterFolder(other);
    EXPECT_FALSE(ResolveExisting("D:\\").has_value());
}

// A path found as written is remembered; every change on its way between two look-ups
// is still seen.
TEST_F(DosPathTest, ARememberedPathFollowsEveryChangeOnItsWay) {
    // A function and not a value, because SetUp makes a new scratch folder for each case and a
    // path taken here would go stale.
    const auto other = [&] { return m_temp / "other"; };
    struct Case {
        const char* name;
        const char* dosPath;
        std::function<void()> change;
        const char* expected; // below the scratch folder; empty: names nothing
    };
    // The changes capture by reference and read the members only when they run, after SetUp has
    // filled them for that case.
    const Case cases[] = {
        {"file removed", "D:\\MENU\\Qv.ini", [&] { fs::remove(m_disc / "MENU" / "Qv.ini"); }, ""},
        {"file renamed to another case", "D:\\MENU\\Qv.ini",
         [&] { fs::rename(m_disc / "MENU" / "Qv.ini", m_disc / "MENU" / "QV.INI"); },
         "disc/MENU/QV.INI"},
        {"folder renamed to another case", "D:\\MENU\\Qv.ini",
         [&] { fs::rename(m_disc / "MENU", m_disc / "Menu"); }, "disc/Menu/Qv.ini"},
        {"folder replaced by a file", "D:\\Setup\\SETUP.EXE",
         [&] {
             fs::remove_all(m_disc / "Setup");
             Touch(m_disc / "Setup");
         },
         ""},
        {"current directory changed", "Qv.ini",
         [&] {
             // The old MENU/Qv.ini stays in place, so a stale answer would still name an existing
             // file; only the comparison of the whole path can tell.
             Touch(m_disc / "Setup" / "Qv.ini");
             qv::test::EnterFolder(m_disc / "Setup");
         },
         "disc/Setup/Qv.ini"},
        {"drive D: moved", "D:\\MENU\\Qv.ini", [&] { m_driveD->Set(other().string()); },
         "other/MENU/Qv.ini"},
        {"drive D: taken away", "D:\\MENU\\Qv.ini", [&] { m_driveD->Set(""); }, ""},
        {"Z: path, folder on the way removed", "", [&] { fs::remove_all(m_disc / "MENU"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already set the fixture up once, so it is taken down before each fresh start.
        // The last SetUp is left for gtest to undo.
        TearDown();
        SetUp();
        fs::create_directories(other() / "MENU");
        Touch(other() / "MENU" / "Qv.ini");
        const std::string dosPath = *c.dosPath ? c.dosPath : ToDosPath(Disc("MENU/Qv.ini"));
        const std::optional<std::string> before = ResolveExisting(dosPath);
        ASSERT_TRUE(before.has_value());
        EXPECT_EQ(ResolveExisting(dosPath), before); // the second one is remembered
        c.change();
        const std::optional<std::string> after = ResolveExisting(dosPath);
        // No result and an empty expectation both turn into an empty string here.
        EXPECT_EQ(after.value_or(""), *c.expected ? (m_temp / c.expected).string() : "");
    }
}

TEST_F(DosPathTest, ACurrentDirectoryWithNamesWindowsCannotHoldStillWorks) {
    fs::create_directories(m_disc / "odd:name*");
    Touch(m_disc / "odd:name*" / "Qv.ini");
    qv::test::EnterFolder(m_disc / "odd:name*");
    // The rules for names apply to what is written in the path, not to the current directory it
    // starts from. That is why the same folder cannot be reached by writing its name after D:.
    EXPECT_EQ(ResolveExisting(".\\QV.INI"), Disc("odd:name*/Qv.ini"));
    EXPECT_EQ(ResolveForCreate("new.ini"), Disc("odd:name*/new.ini"));
    EXPECT_FALSE(ResolveExisting("D:\\odd:name*\\Qv.ini").has_value()); // not as written
    // A folder whose name ends in a dot cannot be written, but is the current directory.
    fs::create_directories(m_disc / "dotted.");
    Touch(m_disc / "dotted." / "Qv.ini");
    qv::test::EnterFolder(m_disc / "dotted.");
    // The blank is dropped from the written name, but the dot of the current directory must stay
    // or the folder would not be found.
    EXPECT_EQ(ResolveExisting("QV.INI "), Disc("dotted./Qv.ini"));
}

TEST_F(DosPathTest, AnEmptyOverrideMeansNoDriveD) {
    const std::string before = CurrentDirectory();
    ASSERT_EQ(before.substr(0, 3), "D:\\");
    m_driveD->Set("");
    EXPECT_FALSE(ResolveExisting("D:\\").has_value());
    // The current directory keeps its drive while the drive is gone, so nothing on it is
    // found; it is found again when the drive is back.
    EXPECT_EQ(CurrentDirectory(), before);
    // Both forms start from the current directory, which still counts as being on D:. The file is
    // still on disk, yet the lookup fails because the drive is gone.
    EXPECT_FALSE(ResolveExisting("qv.ini").has_value());
    EXPECT_FALSE(ResolveExisting(".\\qv.ini").has_value());
    m_driveD->Set(m_disc.string());
    EXPECT_TRUE(ResolveExisting("qv.ini").has_value());
    m_driveD->Set("");
}

TEST_F(DosPathTest, ACurrentDirectoryOutsideDriveDIsUnchangedWhenDGoes) {
    // m_temp is the parent of the disc folder and so lies outside D:, which makes Z: the only
    // drive that can name it.
    ASSERT_TRUE(qv::dos::SetCurrentDirectoryPosix(m_temp.string()));
    const std::string before = CurrentDirectory();
    ASSERT_EQ(before.substr(0, 3), "Z:\\");
    m_driveD->Set("");
    EXPECT_EQ(CurrentDirectory(), before);
}

TEST_F(DosPathTest, APathBelowAPosixFolderIsLookedUpLikeOneOnADrive) {
    const std::string disc = m_disc.string();
    // The given folder acts as the root: a leading backslash and surplus ".." both end there, and
    // an empty path is the folder itself. Paths with a drive or server of their own are refused
    // even when, like D:\MENU\QV.INI, they would name a file inside it.
    const struct {
        const char* path;
        std::optional<std::string> expected;
    } cases[] = {
        {"SETUP\\SETUP.EXE", disc + "/Setup/SETUP.EXE"},
        {"setup\\setup.exe", disc + "/Setup/SETUP.EXE"},
        {"\\Setup\\SETUP.EXE. ", disc + "/Setup/SETUP.EXE"},
        {"menu/qv.ini", disc + "/MENU/Qv.ini"},
        {"..\\..\\MENU\\QV.INI", disc + "/MENU/Qv.ini"}, // never above the folder
        {"", disc},
        {"SETUP\\MISSING.EXE", std::nullopt},
        {"Setup\\SETUP.EXE\\x", std::nullopt},
        {"D:\\MENU\\QV.INI", std::nullopt},
        {"\\\\server\\share", std::nullopt},
        {"MENU\\q?.ini", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::dos::ResolveExistingIn(disc, c.path), c.expected) << c.path;
    // The starting folder must be an absolute path and must be a folder, not a file.
    EXPECT_FALSE(qv::dos::ResolveExistingIn("relative", "x").has_value());
    EXPECT_FALSE(qv::dos::ResolveExistingIn((m_disc / "Setup" / "SETUP.EXE").string(), "x"));
}

TEST(DosPathProgramFolder, IsTheFolderOfTheRunningExecutable) {
    // On Linux this link leads to the running executable, which gives the expected folder
    // independently of the code under test.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(qv::dos::ProgramFolderPosix(), exe.parent_path().string());
    EXPECT_EQ(qv::dos::ProgramFolder(), ToDosPath(exe.parent_path().string()));
    // The DOS form has to lead back to the same folder, whichever drive it was written on.
    EXPECT_EQ(ResolveExisting(qv::dos::ProgramFolder()), exe.parent_path().string());
}

} // namespace
