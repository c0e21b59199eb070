// The disc check on small generated discs: a clean disc, one disc for each kind of mistake
// (each must give exactly its one line, on its file and line), a disc with many mistakes,
// and the JSON form of the report.
#include "authoring/check/CheckNames.h"
#include "authoring/check/CheckReport.h"
#include "authoring/check/DiscChecker.h"
#include "platform/paths/DosPath.h"
#include "shell/ConfigPath.h"
#include "support/BmpFile.h"
#include "support/DefinitionDisc.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace qv {
namespace {

using Files = std::map<std::string, std::string>;

std::string Bmp(int width, int height) {
    return test::BmpFile(width, height, 24,
                         std::vector<uint32_t>(static_cast<std::size_t>(width * height), 0xFFFFFF));
}

// A disc that checks clean: two screens, a program, pictures, Back and Exit.
Files CleanDisc() {
    return {
        {"dolang.ini", "[Language]\r\nDEFAULT=.\\qv.ini\r\n"},
        {"qv.ini", "[Global]\r\n"
                   "FirstScreen=Main\r\n"
                   "ButtonBmp=face.bmp\r\n"
                   "BkgndBitmap=back.bmp\r\n"
                   "BackButton=BackBtn\r\n"
                   "ExitButton=ExitBtn\r\n"
                   "UserButtonBottom=150\r\n"
                   "UserButtonSpacing=150\r\n"
                   "TextTipsBackground=&HFFFFFF\r\n"
                   "ShowHelpButton=No\r\n"
                   "\r\n"
                   "[BackBtn]\r\nTitle=Back\r\nTarget=BACK\r\n"
                   "[ExitBtn]\r\nTitle=Exit\r\nTarget=EXIT\r\n"
                   "[Main]\r\n"
                   "Button0=Run\r\n"
                   "Button1=Next\r\n"
                   "Bitmap0=logo.bmp,50,50\r\n"
                   "[Run]\r\nTitle=Run\r\nFont=Arial|10\r\nTarget=APP, run.sh\r\n"
                   "[Next]\r\nTitle=Next\r\nTarget=SCREEN, Second\r\n"
                   "[Second]\r\nBitmap0=second.bmp\r\n"},
        {"face.bmp", Bmp(4, 4)},
        {"back.bmp", Bmp(640, 480)},
        {"logo.bmp", Bmp(8, 8)},
        {"second.bmp", Bmp(8, 8)},
        {"run.sh", "#!/bin/sh\nexit 0\n"},
        {"setup.ini", "[INSTALL]\r\nInstallShared=1\r\n"},
        {"go.bat", "APP, run.sh\r\n"},
    };
}

void Replace(Files& files, const std::string& file, const std::string& from,
             const std::string& to) {
    std::string& text = files.at(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The line (from 1) of the first line of a text that holds `marker`.
std::size_t LineOf(const std::string& text, const std::string& marker) {
    std::istringstream in(text);
    std::string line;
    for (std::size_t n = 1; std::getline(in, line); ++n)
        if (line.find(marker) != std::string::npos)
            return n;
    ADD_FAILURE() << "no line holds " << marker;
    return 0;
}

class DiscCheckTest : public testing::Test {
protected:
    void TearDown() override { dos::UseDiscFolder({}, {}); }

    // Writes the disc and checks all its configurations as `Qv32 --check` does.
    std::vector<CheckProblem> Check(const Files& files) {
        for (const auto& [name, text] : files)
            disc.write(name, text);
        dos::UseDiscFolder(disc.folder().string(), disc.folder().string());
        dos::SetCurrentDirectory(dos::ProgramFolder());
        CheckProblems problems;
        CheckDisc(LanguageConfigurations(), problems);
        return problems.Problems();
    }

    test::DefinitionDisc disc;
};

TEST_F(DiscCheckTest, CleanDiscHasNoProblem) {
    const auto problems = Check(CleanDisc());
    EXPECT_EQ(CheckReportText(problems), "");
}

// One mistake of one kind: what to change, and the one line it must give.
struct Mistake {
    const char* name;
    std::function<void(Files&)> make;
    const char* file;     // of the report
    const char* marker;   // text on the reported line; empty for a file as a whole
    const char* severity; // "error" or "warning"
    const char* textPart; // a part of the report's text
};

class OneMistakeTest : public DiscCheckTest, public testing::WithParamInterface<Mistake> {};

TEST_P(OneMistakeTest, GivesItsOneLine) {
    const Mistake& m = GetParam();
    Files files = CleanDisc();
    m.make(files);
    const auto problems = Check(files);
    ASSERT_EQ(problems.size(), 1u) << CheckReportText(problems);
    const CheckProblem& p = problems.front();
    EXPECT_EQ(p.file, m.file);
    if (*m.marker) {
        ASSERT_TRUE(files.count(m.file));
        EXPECT_EQ(p.line, LineOf(files.at(m.file), m.marker)) << p.text;
    } else {
        EXPECT_FALSE(p.line);
    }
    EXPECT_EQ(p.severity == DiscSeverity::Error ? "error" : "warning", std::string(m.severity));
    EXPECT_NE(p.text.find(m.textPart), std::string::npos) << p.text;
}

auto Edit(const char* file, const char* from, const char* to) {
    return [=](Files& f) { Replace(f, file, from, to); };
}
auto Write(const char* file, std::string text) {
    return [=](Files& f) { f[file] = text; };
}

const Mistake Mistakes[] = {
    {"ConfigurationMissing", Edit("dolang.ini", "DEFAULT=.\\qv.ini", "DEFAULT=.\\none.ini"),
     "dolang.ini", "DEFAULT=", "error", "configuration file '.\\none.ini' is missing (1002)"},
    {"NoLanguageMapAndNoConfiguration",
     [](Files& f) {
         f.erase("dolang.ini");
         f.erase("qv.ini");
     },
     "qv.ini", "", "error", "neither a language map"},
    {"NoGlobalSection", Edit("qv.ini", "[Global]", "[Globals]"), "qv.ini", "", "error",
     "no [Global] section"},
    {"FirstScreenEmpty", Edit("qv.ini", "FirstScreen=Main", "FirstScreen="), "qv.ini",
     "FirstScreen=", "error", "FirstScreen is missing or empty"},
    {"TwipsOutOfRange", Edit("qv.ini", "UserButtonBottom=150", "UserButtonBottom=99999"), "qv.ini",
     "UserButtonBottom", "error", "'99999' is out of range (-32768 to 32767)"},
    {"TwipsNotANumber", Edit("qv.ini", "UserButtonSpacing=150", "UserButtonSpacing=12pt"), "qv.ini",
     "UserButtonSpacing", "warning", "'12pt' is not a number: it reads as 12"},
    {"ColourOutOfRange",
     Edit("qv.ini", "TextTipsBackground=&HFFFFFF", "TextTipsBackground=99999999999"), "qv.ini",
     "TextTipsBackground", "error", "out of range"},
    {"NoStandardButton",
     [](Files& f) {
         Replace(f, "qv.ini", "BackButton=BackBtn", ";");
         Replace(f, "qv.ini", "ExitButton=ExitBtn", ";");
     },
     "qv.ini", "[Global]", "error", "no BackButton, HelpButton or ExitButton"},
    {"HelpShownButMissing", Edit("qv.ini", "ShowHelpButton=No", "ShowHelpButton=Yes"), "qv.ini",
     "ShowHelpButton", "warning", "HelpButton is empty"},
    {"ScreenSectionMissing", Edit("qv.ini", "Target=EXIT", "Target=SCREEN, Gone"), "qv.ini",
     "SCREEN, Gone", "error", "screen section [GONE] is missing or empty in '.\\qv.ini' (1000)"},
    {"ScreenFileMissing", Edit("qv.ini", "Target=EXIT", "Target=SCREEN, other.ini|Second"),
     "qv.ini", "SCREEN, other", "error", "screen file 'OTHER.INI' is missing (1001)"},
    {"ScreenNeverReached", [](Files& f) { f["qv.ini"] += "[Lost]\r\nButton0=Run\r\n"; }, "qv.ini",
     "[Lost]", "warning", "screen [Lost] is never reached"},
    {"PictureMissing", Edit("qv.ini", "Bitmap0=logo.bmp", "Bitmap0=gone.bmp"), "qv.ini",
     "Bitmap0=gone", "error", "picture 'GONE.BMP' cannot be loaded: no such file"},
    {"PictureTruncated", [](Files& f) { f["logo.bmp"] = Bmp(8, 8).substr(0, 80); }, "qv.ini",
     "Bitmap0=logo", "error", "the file is truncated"},
    {"PictureOfUnknownFormat", Write("face.bmp", "this is text"), "qv.ini", "ButtonBmp", "error",
     "not a picture format"},
    {"BackgroundTooTall", [](Files& f) { f["back.bmp"] = Bmp(40, 3000); }, "qv.ini", "BkgndBitmap",
     "error", "the window cannot be laid out on this background (40 x 3000"},
    {"OverlayOffsetOverflows", Edit("qv.ini", "logo.bmp,50,50", "logo.bmp,99999,50"), "qv.ini",
     "Bitmap0=logo", "error", "x '99999' is out of range"},
    {"OverlayOffsetNotANumber", Edit("qv.ini", "logo.bmp,50,50", "logo.bmp,50,middle"), "qv.ini",
     "Bitmap0=logo", "warning", "y 'middle' is not a number"},
    {"PictureIsAFolder",
     [](Files& f) {
         Replace(f, "qv.ini", "Bitmap0=logo.bmp,50,50", "Bitmap0=pics,50,50");
         f["pics/readme.txt"] = "pictures";
     },
     "qv.ini", "Bitmap0=pics", "error", "picture 'PICS' cannot be loaded: not a regular file"},
    {"ButtonsAboveTheFrame",
     [](Files& f) {
         std::string keys, sections;
         for (int i = 2; i <= 8; ++i) {
             keys += "\r\nButton" + std::to_string(i) + "=B" + std::to_string(i);
             sections += "[B" + std::to_string(i) + "]\r\nTitle=B\r\nTarget=APP, run.sh\r\n";
         }
         Replace(f, "qv.ini", "Button1=Next", "Button1=Next" + keys);
         f["qv.ini"] += sections;
     },
     "qv.ini", "Button8=", "warning", "Button8 does not fit the button frame"},
    {"FontColourNotANumber", Edit("qv.ini", "Font=Arial|10", "Font=Arial|10|0|0|0|0|red"), "qv.ini",
     "Font=", "warning", "colour 'red' is not a number"},
    {"FontSubstituted", Edit("qv.ini", "Font=Arial|10", "Font=No Such Face Qv|10"), "qv.ini",
     "Font=", "warning", "font 'No Such Face Qv' is not on this system"},
    {"ProgramMissing", Edit("qv.ini", "APP, run.sh", "APP, gone.sh"), "qv.ini", "APP, gone",
     "error", "program 'GONE.SH' is not on the disc"},
    {"DocumentMissing", Edit("qv.ini", "APP, run.sh", "APPASSO, gone.txt, \"No viewer\""), "qv.ini",
     "APPASSO", "error", "document 'gone.txt' is not on the disc"},
    {"WaitedProgramMissing", Edit("qv.ini", "APP, run.sh", "APPWAIT, gone.sh, , Please wait"),
     "qv.ini", "APPWAIT", "error", "program 'gone.sh' is not on the disc"},
    {"PdfMissing", Edit("qv.ini", "APP, run.sh", "PDF, manual.pdf"), "qv.ini", "PDF, manual",
     "error", "document 'MANUAL.PDF' is not on the disc"},
    {"BatchFileMissing", Edit("qv.ini", "APP, run.sh", "BATCH, gone.bat"), "qv.ini", "BATCH",
     "error", "batch file 'GONE.BAT' is not on the disc"},
    {"BatchLineProgramMissing",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "BATCH, go.bat");
         f["go.bat"] = "; first the program\r\nAPP, gone.sh\r\n";
     },
     "go.bat", "gone.sh", "error", "program 'gone.sh' is not on the disc"},
    {"BatchLinesEndInLineFeeds",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "BATCH, go.bat");
         f["go.bat"] = "APP, run.sh\nAPP, run.sh\n";
     },
     "go.bat", "APP", "error", "line feed alone"},
    {"InstallerMissing", Edit("qv.ini", "APP, run.sh", "RWINSTALL, gone.sh, , setup.ini"), "qv.ini",
     "RWINSTALL", "error", "installer 'gone.sh' is not on the disc"},
    {"InstallTemplateMissing", Edit("qv.ini", "APP, run.sh", "RWINSTALL, run.sh, , gone.ini"),
     "qv.ini", "RWINSTALL", "error", "installer template 'gone.ini' is not on the disc"},
    {"InstallTemplateWithoutInstallShared",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "RWINSTALL, run.sh, , setup.ini");
         f["setup.ini"] = "[INSTALL]\r\nOther=1\r\n";
     },
     "qv.ini", "RWINSTALL", "error", "has no non-empty [INSTALL] InstallShared"},
    {"UrlWithoutProbeFile", Edit("qv.ini", "APP, run.sh", "URL, https://example.com"), "qv.ini",
     "URL, https", "error", "without dummy.htm"},
    {"UnknownKind", Edit("qv.ini", "APP, run.sh", "Install"), "qv.ini", "Target=Install", "error",
     "'INSTALL' is not a target kind"},
    {"WindowsProgram",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "APP, setup.exe");
         f["setup.exe"] = std::string("MZ\x90\0\3\0\0\0", 8);
     },
     "qv.ini", "APP, setup", "warning", "is a Windows program: it starts only through wine"},
    {"NameInOtherCase", Edit("qv.ini", "ButtonBmp=face.bmp", "ButtonBmp=Face.BMP"), "qv.ini",
     "ButtonBmp", "warning", "'Face.BMP' is spelt 'face.bmp' on the disc"},
    {"CaptionWiderThanFace",
     Edit("qv.ini", "Title=Back", "Title=Back to the screen you were on a moment ago"), "qv.ini",
     "Title=Back", "warning", "wider than its button face"},
    {"ButtonTwiceOnAScreen", Edit("qv.ini", "Button1=Next", "Button1=Next\r\nButton2=Run"),
     "qv.ini", "Button2=Run", "error", "'Run' is on this screen twice (457)"},
    {"ButtonSectionMissing", Edit("qv.ini", "Button1=Next", "Button1=Next\r\nButton2=Gone"),
     "qv.ini", "Button2=Gone", "error", "button section [Gone] is missing"},
    {"ScreenButtonWithoutSlot",
     [](Files& f) {
         Replace(f, "qv.ini", "Button1=Next", "Button1=Next\r\nHelp=HelpBtn");
         f["qv.ini"] += "[HelpBtn]\r\nTitle=Help\r\nTarget=HELP\r\n";
     },
     "qv.ini", "Help=HelpBtn", "warning", "Help button is never shown"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, OneMistakeTest, testing::ValuesIn(Mistakes),
                         [](const testing::TestParamInfo<Mistake>& info) {
                             return info.param.name;
                         });

TEST_F(DiscCheckTest, ManyMistakesAreAllReportedInOneRun) {
    Files files = CleanDisc();
    Replace(files, "qv.ini", "UserButtonBottom=150", "UserButtonBottom=99999");
    Replace(files, "qv.ini", "Bitmap0=logo.bmp", "Bitmap0=gone.bmp");
    Replace(files, "qv.ini", "APP, run.sh", "APP, gone.sh");
    Replace(files, "qv.ini", "Target=EXIT", "Target=SCREEN, Gone");
    files["qv.ini"] += "[Lost]\r\nBitmap0=logo.bmp\r\n";
    const auto problems = Check(files);
    const std::string report = CheckReportText(problems);
    EXPECT_EQ(problems.size(), 5u) << report;
    for (const char* part : {"out of range", "GONE.BMP", "GONE.SH", "[GONE]", "[Lost]"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
}

TEST_F(DiscCheckTest, ProblemsOfSharedFilesAreReportedOnceForAllConfigurations) {
    Files files = CleanDisc();
    files["dolang.ini"] = "[Language]\r\nGERMAN=.\\qv.ini\r\nDEFAULT=.\\qv.ini\r\n";
    Replace(files, "qv.ini", "APP, run.sh", "APP, gone.sh");
    EXPECT_EQ(Check(files).size(), 1u);
}

TEST_F(DiscCheckTest, CheckWritesNothingOnTheDisc) {
    Files files = CleanDisc();
    Replace(files, "qv.ini", "Button1=Next", "Button1=Next\r\nButton2=other.ini|Gone");
    const auto problems = Check(files);
    EXPECT_FALSE(disc.exists("other.ini"));
    ASSERT_EQ(problems.size(), 1u) << CheckReportText(problems);
    EXPECT_NE(problems.front().text.find("button file 'other.ini' is missing"), std::string::npos);
}

TEST(CheckReportTest, TextLinesAndJson) {
    const std::vector<CheckProblem> problems = {
        {DiscSeverity::Error, "qv.ini", 3, "program 'A' is not on the disc"},
        {DiscSeverity::Warning, "dir/a \"b\".ini", std::nullopt, "tab\there\r\nnext \x01 \xC3\xA9"},
    };
    EXPECT_EQ(CheckReportText(problems),
              "qv.ini:3: error: program 'A' is not on the disc\n"
              "dir/a \"b\".ini: warning: tab\there next \x01 \xC3\xA9\n");
    EXPECT_EQ(CheckReportJson(problems),
              "{\"problems\": [\n"
              "  {\"file\": \"qv.ini\", \"line\": 3, \"severity\": \"error\", \"text\": "
              "\"program 'A' is not on the disc\"},\n"
              "  {\"file\": \"dir/a \\\"b\\\".ini\", \"line\": null, \"severity\": \"warning\", "
              "\"text\": \"tab\\there\\r\\nnext \\u0001 \xC3\xA9\"}\n"
              "], \"errors\": 1, \"warnings\": 1}\n");
    EXPECT_EQ(CheckReportJson({}), "{\"problems\": [], \"errors\": 0, \"warnings\": 0}\n");
    // A file name in Latin-1 bytes is no UTF-8.
    EXPECT_EQ(JsonString("caf\xE9.ini"), "\"caf\\ufffd.ini\"");
}

} // namespace
} // namespace qv
