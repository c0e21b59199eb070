/*
 * Checks which folder is taken as drive D: and from which folder on it the menu runs. Each test
 * builds discs as plain folders and then calls ChooseDisc or ChooseMountedDisc. The return value
 * only carries a failure, so the chosen disc is read back from the process-wide state in qv::dos.
 * That state is reset after each test, and the tests that expect the executable's own folder
 * depend on this.
 */
#include "platform/paths/DosPath.h"
#include "shell/DiscChoice.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The texts of a failed choice; empty when a disc was chosen.
std::string LineOf(const std::optional<qv::DiscChoiceFailure>& failure) {
    return failure ? failure->line : std::string();
}
std::string NoticeOf(const std::optional<qv::DiscChoiceFailure>& failure) {
    return failure ? failure->notice : std::string();
}

// Disc folders built in a scratch folder, chosen with drive D: left to the choice.
class DiscChoiceTest : public ::testing::Test {
protected:
    // Without this the next test would start with a disc folder that the scratch folder has
    // already deleted.
    void TearDown() override { qv::dos::UseDiscFolder({}, {}); }

    std::string Disc(const std::string& name) const {
        // Links in the scratch path are resolved first, because the tests compare this text with
        // the path the choice reports.
        const fs::path disc = fs::canonical(m_scratch.path()) / name;
        fs::create_directories(disc);
        return disc.string();
    }
    // The default text is for files whose presence matters and not their content.
    static void Write(const std::string& disc, const std::string& file,
                      const std::string& text = "[x]\r\n") {
        const fs::path path = fs::path(disc) / file;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is closed at the end of the statement and the file is
        // complete before a disc is chosen.
        std::ofstream(path, std::ios::binary) << text;
    }

    qv::test::ScratchDir m_scratch;
    // Keeps the variable unset during the test, so that a value from the environment cannot decide
    // what drive D: is.
    qv::test::ScopedVariable m_noOverride{"QUORVEL_DRIVE_D", std::nullopt};
};

TEST_F(DiscChoiceTest, TheMenuFolderIsTheOneAutorunOpensWhenItHoldsAMenu) {
    struct Layout {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* programFolder; // in DOS form, drive D: being the disc
    };
    // The folder of the open= program is used only if the line stands in [autorun], the program is
    // an existing file and its folder holds a menu; otherwise the root is used. SETUP\SETUP.EXE
    // exists, but its folder has no menu, so the result is "D:\". Leading ".." steps stop at the
    // root, so "..\..\MENU\QV32.EXE" ends in "D:\MENU".
    const Layout layouts[] = {
        {"a menu at the root", {{"dolang.ini", ""}}, "D:\\"},
        {"autorun into a sub-folder, names in another case",
         {{"AUTORUN.INF", "[autorun]\r\nopen=SETUP\\QV32.EXE\r\nicon=qv.ico\r\n"},
          {"setup/Qv32.exe", "MZ"},
          {"setup/DOLANG.INI", ""}},
         "D:\\setup"},
        {"autorun.inf in lower case, quoted program with arguments, a qv.ini only",
         {{"autorun.inf", "; made for Windows\n[AutoRun]\nOPEN = \"Menu Files\\qv32.exe\" /x\n"},
          {"Menu Files/QV32.EXE", "MZ"},
          {"Menu Files/Qv.Ini", ""}},
         "D:\\Menu Files"},
        {"autorun opens an installer, the menu is at the root",
         {{"AUTORUN.INF", "[autorun]\r\nopen=SETUP\\SETUP.EXE\r\n"},
          {"SETUP/SETUP.EXE", "MZ"},
          {"dolang.ini", ""}},
         "D:\\"},
        {"autorun names a program that is missing",
         {{"AUTORUN.INF", "[autorun]\r\nopen=MENU\\QV32.EXE\r\n"}, {"MENU/dolang.ini", ""}},
         "D:\\"},
        {"autorun names a folder, not a program",
         {{"AUTORUN.INF", "[autorun]\r\nopen=MENU\r\n"}, {"MENU/dolang.ini", ""}},
         "D:\\"},
        {"autorun cannot climb out of the disc",
         {{"AUTORUN.INF", "[autorun]\r\nopen=..\\..\\MENU\\QV32.EXE\r\n"},
          {"MENU/QV32.EXE", "MZ"},
          {"MENU/dolang.ini", ""}},
         "D:\\MENU"},
        {"open= outside its section",
         {{"AUTORUN.INF", "open=MENU\\QV32.EXE\r\n[other]\r\n"},
          {"MENU/QV32.EXE", "MZ"},
          {"MENU/dolang.ini", ""}},
         "D:\\"},
    };
    int n = 0;
    for (const Layout& layout : layouts) {
        // Each layout gets a numbered folder of its own, so no file of an earlier one can affect
        // the result.
        const std::string disc = Disc("disc" + std::to_string(++n));
        for (const auto& [file, text] : layout.files)
            Write(disc, file, text);
        EXPECT_FALSE(qv::ChooseDisc(disc, qv::MediaSearch::On)) << layout.what;
        EXPECT_EQ(qv::dos::ProgramFolder(), layout.programFolder) << layout.what;
        // Drive D: remains the root of the disc even when the program folder lies below it.
        EXPECT_EQ(qv::dos::ResolveExisting("D:\\"), disc) << layout.what;
    }
}

TEST_F(DiscChoiceTest, AnAutorunLinkThatLeadsOffTheDiscIsNotFollowed) {
    const std::string elsewhere = Disc("elsewhere"), disc = Disc("linked");
    Write(elsewhere, "QV32.EXE", "MZ");
    Write(elsewhere, "dolang.ini");
    // Through the link both the program and a menu can be reached, so only the fact that the
    // target lies off the disc keeps MENU from being chosen.
    fs::create_directory_symlink(elsewhere, fs::path(disc) / "MENU");
    Write(disc, "AUTORUN.INF", "[autorun]\r\nopen=MENU\\QV32.EXE\r\n");
    EXPECT_FALSE(qv::ChooseDisc(disc, qv::MediaSearch::On));
    EXPECT_EQ(qv::dos::ProgramFolderPosix(), disc);
}

TEST_F(DiscChoiceTest, ADiscWithoutAMenuIsStillTheDiscAsked) {
    const std::string disc = Disc("bare");
    // A folder that is named outright is accepted without a menu, whereas mounted media without
    // one are passed over. Only a folder that does not exist is a failure.
    EXPECT_FALSE(qv::ChooseDisc(disc, qv::MediaSearch::On));
    EXPECT_EQ(qv::dos::ProgramFolderPosix(), disc);
    EXPECT_EQ(LineOf(qv::ChooseDisc(disc + "/missing", qv::MediaSearch::On)),
              "'" + disc + "/missing' is not a folder");
}

TEST_F(DiscChoiceTest, AnAutorunFileThatIsAFifoDoesNotBlock) {
    const std::string disc = Disc("fifo");
    // Opening a FIFO for reading normally waits until a writer opens it. There is no writer here,
    // so a plain open would hang the test.
    ASSERT_EQ(::mkfifo((disc + "/AUTORUN.INF").c_str(), 0600), 0);
    Write(disc, "qv.ini");
    EXPECT_FALSE(qv::ChooseDisc(disc, qv::MediaSearch::On));
    EXPECT_EQ(qv::dos::ProgramFolderPosix(), disc);
}

TEST_F(DiscChoiceTest, AmongMountedMediaTheOneWithAMenuIsChosen) {
    const std::string empty = Disc("EMPTY"), music = Disc("MUSIC"), product = Disc("PRODUCT");
    Write(music, "track01.cda");
    Write(product, "AUTORUN.INF", "[autorun]\r\nopen=menu\\qv32.exe\r\n");
    Write(product, "MENU/QV32.EXE", "MZ");
    Write(product, "MENU/DOLANG.INI");
    // The empty disc, the missing mount point and the disc without a menu are skipped without a
    // failure. The product's menu is only in a sub-folder, so it has to be found through autorun.
    EXPECT_FALSE(qv::ChooseMountedDisc({empty, "/no/such/mount", music, product}));
    // The folder is reported in its spelling on the disc, MENU, not in that of the open= line.
    EXPECT_EQ(qv::dos::ProgramFolder(), "D:\\MENU");
    EXPECT_EQ(qv::dos::ResolveExisting("D:\\"), product);
}

TEST_F(DiscChoiceTest, NoneOrSeveralMountedMenusAreReportedAndNothingIsChosen) {
    // The third disc stays without a menu. It must count as if it were not there, both on its own
    // and between the two real ones.
    const std::string first = Disc("FIRST"), second = Disc("SECOND"), other = Disc("OTHER");
    Write(first, "dolang.ini");
    Write(second, "QV.INI");
    EXPECT_EQ(LineOf(qv::ChooseMountedDisc({})),
              "no disc with a menu is mounted below /media or /run/media; name the disc folder "
              "on the command line");
    EXPECT_EQ(NoticeOf(qv::ChooseMountedDisc({})),
              "No disc with a menu is inserted.\r\nInsert the disc, or open its folder with "
              "Quorvel.");
    EXPECT_EQ(LineOf(qv::ChooseMountedDisc({other})), LineOf(qv::ChooseMountedDisc({})));
    // The discs are named in the order they were passed in.
    EXPECT_EQ(NoticeOf(qv::ChooseMountedDisc({first, second})),
              "Several discs with a menu are inserted:\r\n" + first + "\r\n" + second +
                  "\r\nOpen the one you want with Quorvel.");
    EXPECT_EQ(LineOf(qv::ChooseMountedDisc({first, other, second})),
              "several discs with a menu are mounted ('" + first + "', '" + second +
                  "'); name one on the command line");
    // After all these failures the program folder is still that of the executable, so a failed
    // choice leaves nothing half set.
    EXPECT_EQ(qv::dos::ProgramFolderPosix(), qv::dos::ExecutableFolderPosix());
}

TEST_F(DiscChoiceTest, WithoutAFolderTheDiscsOwnCopyRunsFromItsFolder) {
    // The program's folder holds no menu, yet no mounted medium is looked at.
    EXPECT_FALSE(qv::ChooseDisc("", qv::MediaSearch::Off));
    EXPECT_EQ(qv::dos::ProgramFolderPosix(), qv::dos::ExecutableFolderPosix());
}

TEST_F(DiscChoiceTest, AMenuIsALanguageMapOrAQvIniInAnyCaseAndARegularFile) {
    const std::string a = Disc("a"), b = Disc("b"), c = Disc("c"), d = Disc("d");
    Write(a, "DoLang.Ini");
    Write(b, "qv.ini");
    // A folder that bears the right name must not count as a menu.
    fs::create_directories(fs::path(c) / "qv.ini");
    // The whole name has to match; starting with qv.ini is not enough.
    Write(d, "qv.ini.bak");
    EXPECT_TRUE(qv::HoldsMenu(a));
    EXPECT_TRUE(qv::HoldsMenu(b));
    EXPECT_FALSE(qv::HoldsMenu(c));
    EXPECT_FALSE(qv::HoldsMenu(d));
}

} // namespace
