// The disc check on small generated discs: a clean disc, one disc for each kind of mistake
// (each must give exactly its one line, on its file and line), a disc with many mistakes,
// and the JSON form of the report.
#include "authoring/check/CheckKeys.h"
#include "authoring/check/CheckNames.h"
#include "authoring/check/CheckReport.h"
#include "authoring/check/DiscChecker.h"
#include "platform/paths/DosPath.h"
#include "shell/ConfigPath.h"
#include "support/BmpFile.h"
#include "support/DefinitionDisc.h"
#include "support/GifFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace qv {
namespace {

using Files = std::map<std::string, std::string>;

// A picture of one colour: each pixel gets the same value, so 8 x 8 needs 64 entries and 640 x 480
// needs 307200.
std::string Bmp(int width, int height) {
    return test::BmpFile(width, height, 24,
                         std::vector<uint32_t>(static_cast<std::size_t>(width * height), 0xFFFFFF));
}

// A disc that checks clean: two screens, a program, pictures, Back and Exit.
Files CleanDisc() {
    // The texts here are the anchors that the mistakes search for, so a changed key, value or
    // blank can break many rows at once. No target names setup.ini or go.bat; they lie ready for
    // the rows that turn Run's target into RWINSTALL or BATCH.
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

// Changes the first occurrence only, so `from` must be long enough to hit the intended place. It
// returns void because ASSERT_NE needs that: a failed search marks the test as failed and leaves
// this function, while the caller goes on with the unchanged text.
void Replace(Files& files, const std::string& file, const std::string& from,
             const std::string& to) {
    // at() throws for a file that is not on the disc, where [] would quietly add an empty one.
    std::string& text = files.at(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The line (from 1) of the first line of a text that holds `marker`.
std::size_t LineOf(const std::string& text, const std::string& marker) {
    // Works on the changed text in memory, so a marker must not also occur on an earlier line. The
    // carriage return that getline leaves at the end of a line does not disturb the search.
    std::istringstream in(text);
    std::string line;
    for (std::size_t n = 1; std::getline(in, line); ++n)
        if (line.find(marker) != std::string::npos)
            return n;
    // ADD_FAILURE fits here because the function returns a value, which the ASSERT macros do not
    // allow. The 0 matches no real line, as lines count from 1.
    ADD_FAILURE() << "no line holds " << marker;
    return 0;
}

// Gives each test a disc of its own and the way to check it. Tests describe a disc as a map from
// file name to content, change the map, and only then let Check write it out.
class DiscCheckTest : public testing::Test {
protected:
    // Check sets the disc folder outside the fixture, so it would outlast the test. TearDown runs
    // before the member `disc` is destroyed, so the setting is gone before the disc is.
    void TearDown() override { dos::UseDiscFolder({}, {}); }

    // Writes the disc and checks all its configurations as `Qv32 --check` does.
    std::vector<CheckProblem> Check(const Files& files) {
        // Nothing is removed first: when a test calls Check twice, files of the first call that
        // the second map does not name are still on the disc.
        for (const auto& [name, text] : files)
            disc.write(name, text);
        // The same folder serves for both arguments. This must come before the next line, which
        // asks for the program folder and makes it the current directory.
        dos::UseDiscFolder(disc.folder().string(), disc.folder().string());
        dos::SetCurrentDirectory(dos::ProgramFolder());
        CheckProblems problems;
        CheckDisc(LanguageConfigurations(), problems);
        return problems.Problems();
    }

    // googletest builds a new fixture object for each test, so each row of the mistakes starts
    // with a new disc as well.
    test::DefinitionDisc disc;
};

// The baseline for the rows below: they expect exactly one problem, which only means something
// while the unchanged disc gives none. Comparing the report text instead of a count prints the
// unexpected lines on a failure.
TEST_F(DiscCheckTest, CleanDiscHasNoProblem) {
    const auto problems = Check(CleanDisc());
    EXPECT_EQ(CheckReportText(problems, {}), "");
}

// One mistake of one kind: what to change, and the one line it must give.
struct Mistake {
    // Also the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    // Runs on the map before anything is written, so erasing an entry means that the file never
    // reaches the disc.
    std::function<void(Files&)> make;
    // When the marker is not empty this must also be a key of the changed map, because the
    // expected line number is looked up in that file's text.
    const char* file;     // of the report
    const char* marker;   // text on the reported line; empty for a file as a whole
    const char* severity; // "fatal", "error" or "warning"
    const char* textPart; // a part of the report's text
    const char* rule;     // the kind's stable id
};

// Adds the parameter to the fixture, so that each row of Mistakes runs as a test of its own and
// one failing row does not hide the others.
class OneMistakeTest : public DiscCheckTest, public testing::WithParamInterface<Mistake> {};

// Applies the row's change to a clean disc, checks it, and compares file, line, severity, text and
// rule of the single problem. A row therefore also proves that its mistake causes no follow-up
// report.
TEST_P(OneMistakeTest, GivesItsOneLine) {
    const Mistake& m = GetParam();
    Files files = CleanDisc();
    m.make(files);
    const auto problems = Check(files);
    // An ASSERT, because front() below needs an element; the message shows the whole report when
    // there are more problems or none.
    ASSERT_EQ(problems.size(), 1u) << CheckReportText(problems, {});
    const CheckProblem& p = problems.front();
    EXPECT_EQ(p.file, m.file);
    // An empty marker means that the problem belongs to the file as a whole, and then it must
    // carry no line at all.
    if (*m.marker) {
        ASSERT_TRUE(files.count(m.file));
        // The reported line is optional; an absent one compares unequal to a number, so a problem
        // that lost its line fails here too.
        EXPECT_EQ(p.line, LineOf(files.at(m.file), m.marker)) << p.text;
    } else {
        EXPECT_FALSE(p.line);
    }
    // The std::string makes this a comparison of characters, not of pointers.
    EXPECT_EQ(SeverityName(p.severity), std::string(m.severity));
    EXPECT_NE(p.text.find(m.textPart), std::string::npos) << p.text;
    EXPECT_EQ(p.rule, m.rule);
}

// Builds the change for a row that needs a single replacement. The lambda keeps the pointers
// themselves, so the arguments must outlive it, as string literals do.
auto Edit(const char* file, const char* from, const char* to) {
    return [=](Files& f) { Replace(f, file, from, to); };
}
// Replaces the whole content of a file, or adds the file if the disc has none of that name. The
// text is kept as a copy in the lambda.
auto Write(const char* file, std::string text) {
    return [=](Files& f) { f[file] = text; };
}

// The rows are independent of each other, since each starts from a new CleanDisc. Most change a
// target or key that nothing else relies on, and a row that adds a button or a section gives it
// whatever else it needs, so that one mistake does not bring a second report.
const Mistake Mistakes[] = {
    {"ConfigurationMissing", Edit("dolang.ini", "DEFAULT=.\\qv.ini", "DEFAULT=.\\none.ini"),
     "dolang.ini", "DEFAULT=", "fatal", "configuration file '.\\none.ini' is missing (1002)",
     "configuration-missing"},
    {"NoLanguageMapAndNoConfiguration",
     [](Files& f) {
         // Both files go, so there is neither a map to name a configuration nor a configuration to
         // fall back on. The single report is on qv.ini and has no line.
         f.erase("dolang.ini");
         f.erase("qv.ini");
     },
     "qv.ini", "", "fatal", "neither a language map", "configuration-missing"},
    {"NoGlobalSection", Edit("qv.ini", "[Global]", "[Globals]"), "qv.ini", "", "fatal",
     "no [Global] section", "global-section-missing"},
    {"FirstScreenEmpty", Edit("qv.ini", "FirstScreen=Main", "FirstScreen="), "qv.ini",
     "FirstScreen=", "fatal", "FirstScreen is missing or empty", "first-screen-missing"},
    {"TwipsOutOfRange", Edit("qv.ini", "UserButtonBottom=150", "UserButtonBottom=99999"), "qv.ini",
     "UserButtonBottom", "fatal", "'99999' is out of range (-32768 to 32767)",
     "number-out-of-range"},
    {"TwipsNotANumber", Edit("qv.ini", "UserButtonSpacing=150", "UserButtonSpacing=12pt"), "qv.ini",
     "UserButtonSpacing", "warning", "'12pt' is not a number: it reads as 12", "not-a-number"},
    {"ColourOutOfRange",
     Edit("qv.ini", "TextTipsBackground=&HFFFFFF", "TextTipsBackground=99999999999"), "qv.ini",
     "TextTipsBackground", "fatal", "out of range", "number-out-of-range"},
    {"NoStandardButton",
     [](Files& f) {
         // A remark sign takes the place of each key, so the section keeps its number of lines.
         // HelpButton is not set on the clean disc, so no standard button is left; the sections
         // BackBtn and ExitBtn stay behind without a report of their own.
         Replace(f, "qv.ini", "BackButton=BackBtn", ";");
         Replace(f, "qv.ini", "ExitButton=ExitBtn", ";");
     },
     "qv.ini", "[Global]", "fatal", "no BackButton, HelpButton or ExitButton",
     "no-standard-button"},
    {"HelpShownButMissing", Edit("qv.ini", "ShowHelpButton=No", "ShowHelpButton=Yes"), "qv.ini",
     "ShowHelpButton", "warning", "HelpButton is empty", "help-button-missing"},
    {"ScreenSectionMissing", Edit("qv.ini", "Target=EXIT", "Target=SCREEN, Gone"), "qv.ini",
     "SCREEN, Gone", "fatal", "screen section [GONE] is missing or empty in '.\\qv.ini' (1000)",
     "screen-section-missing"},
    {"ScreenFileMissing", Edit("qv.ini", "Target=EXIT", "Target=SCREEN, other.ini|Second"),
     "qv.ini", "SCREEN, other", "fatal", "screen file 'OTHER.INI' is missing (1001)",
     "screen-file-missing"},
    {"ScreenNeverReached", [](Files& f) { f["qv.ini"] += "[Lost]\r\nButton0=Run\r\n"; }, "qv.ini",
     "[Lost]", "warning", "screen [Lost] is never reached", "screen-never-reached"},
    {"PictureMissing", Edit("qv.ini", "Bitmap0=logo.bmp", "Bitmap0=gone.bmp"), "qv.ini",
     "Bitmap0=gone", "error", "picture 'GONE.BMP' cannot be loaded: no such file",
     "picture-not-loaded"},
    {"PictureTruncated", [](Files& f) { f["logo.bmp"] = Bmp(8, 8).substr(0, 80); }, "qv.ini",
     "Bitmap0=logo", "error", "the file is truncated", "picture-not-loaded"},
    {"PictureOfUnknownFormat", Write("face.bmp", "this is text"), "qv.ini", "ButtonBmp", "error",
     "not a picture format", "picture-not-loaded"},
    {"BackgroundTooTall", [](Files& f) { f["back.bmp"] = Bmp(40, 3000); }, "qv.ini", "BkgndBitmap",
     "fatal", "the window cannot be laid out on this background (40 x 3000", "layout-fails"},
    {"OverlayOffsetOverflows", Edit("qv.ini", "logo.bmp,50,50", "logo.bmp,99999,50"), "qv.ini",
     "Bitmap0=logo", "fatal", "x '99999' is out of range", "number-out-of-range"},
    {"OverlayOffsetNotANumber", Edit("qv.ini", "logo.bmp,50,50", "logo.bmp,50,middle"), "qv.ini",
     "Bitmap0=logo", "warning", "y 'middle' is not a number", "not-a-number"},
    {"PictureIsAFolder",
     [](Files& f) {
         Replace(f, "qv.ini", "Bitmap0=logo.bmp,50,50", "Bitmap0=pics,50,50");
         // The map can hold files only, so the folder 'pics' comes into being through this file
         // inside it.
         f["pics/readme.txt"] = "pictures";
     },
     "qv.ini", "Bitmap0=pics", "error", "picture 'PICS' cannot be loaded: not a regular file",
     "picture-not-loaded"},
    // Picture bombs of 244 MiB each, decoded: each loads alone, and four fit beside the
    // window's own pictures (one of them on the next screen too), but the menu cannot show
    // a fifth with them.
    {"OverlaysPastThePictureBudget",
     [](Files& f) {
         // Bitmap0 stays the logo, so the big pictures are shifted by one: i = 0 gives
         // Bitmap1=b0.gif and i = 4 gives Bitmap5=b4.gif, the line that the report must name.
         std::string keys = "Bitmap0=logo.bmp,50,50";
         for (int i = 0; i < 5; ++i)
             keys += "\r\nBitmap" + std::to_string(i + 1) + "=b" + std::to_string(i) + ".gif";
         Replace(f, "qv.ini", "Bitmap0=logo.bmp,50,50", keys);
         // The next screen shows b0.gif again. It has only that one big picture, so it must add no
         // report.
         Replace(f, "qv.ini", "Bitmap0=second.bmp", "Bitmap0=second.bmp\r\nBitmap1=b0.gif");
         // At four bytes a pixel, 8000 x 8000 takes 256,000,000 bytes, about 244 MiB. Four of them
         // come to about 977 MiB and still fit; the fifth brings about 1221 MiB, which does not.
         for (int i = 0; i < 5; ++i)
             f["b" + std::to_string(i) + ".gif"] = test::GifFile(8000, 8000);
     },
     "qv.ini", "Bitmap5=b4", "error", "cannot be shown with the screen's other pictures",
     "pictures-over-budget"},
    {"ButtonsAboveTheFrame",
     [](Files& f) {
         std::string keys, sections;
         // With Button0 and Button1 this makes nine buttons. Button0 to Button7 fit the frame, so
         // Button8 is the only one reported.
         for (int i = 2; i <= 8; ++i) {
             keys += "\r\nButton" + std::to_string(i) + "=B" + std::to_string(i);
             // Each button has a section of its own, because the same section twice on a screen is
             // a different mistake (duplicate-entry). The shared target run.sh exists, so the
             // sections themselves are clean.
             sections += "[B" + std::to_string(i) + "]\r\nTitle=B\r\nTarget=APP, run.sh\r\n";
         }
         // The keys follow Button1 directly, so the numbering runs on without a gap, which would
         // be reported as numbering-gap.
         Replace(f, "qv.ini", "Button1=Next", "Button1=Next" + keys);
         f["qv.ini"] += sections;
     },
     "qv.ini", "Button8=", "warning", "Button8 does not fit the button frame",
     "button-above-frame"},
    {"FontColourNotANumber", Edit("qv.ini", "Font=Arial|10", "Font=Arial|10|0|0|0|0|red"), "qv.ini",
     "Font=", "warning", "colour 'red' is not a number", "colour-not-a-number"},
    {"FontSubstituted", Edit("qv.ini", "Font=Arial|10", "Font=No Such Face Qv|10"), "qv.ini",
     "Font=", "warning", "font 'No Such Face Qv' is not on this system", "font-missing"},
    {"ProgramMissing", Edit("qv.ini", "APP, run.sh", "APP, gone.sh"), "qv.ini", "APP, gone",
     "error", "program 'GONE.SH' is not on the disc", "program-missing"},
    {"DocumentMissing", Edit("qv.ini", "APP, run.sh", "APPASSO, gone.txt, \"No viewer\""), "qv.ini",
     "APPASSO", "error", "document 'gone.txt' is not on the disc", "document-missing"},
    {"WaitedProgramMissing", Edit("qv.ini", "APP, run.sh", "APPWAIT, gone.sh, , Please wait"),
     "qv.ini", "APPWAIT", "error", "program 'gone.sh' is not on the disc", "program-missing"},
    {"PdfMissing", Edit("qv.ini", "APP, run.sh", "PDF, manual.pdf"), "qv.ini", "PDF, manual",
     "error", "document 'MANUAL.PDF' is not on the disc", "document-missing"},
    {"BatchFileMissing", Edit("qv.ini", "APP, run.sh", "BATCH, gone.bat"), "qv.ini", "BATCH",
     "error", "batch file 'GONE.BAT' is not on the disc", "batch-file-missing"},
    {"BatchLineProgramMissing",
     [](Files& f) {
         // Run must point to the batch file first: go.bat is on the clean disc too, but no target
         // leads to it there.
         Replace(f, "qv.ini", "APP, run.sh", "BATCH, go.bat");
         f["go.bat"] = "; first the program\r\nAPP, gone.sh\r\n";
     },
     "go.bat", "gone.sh", "error", "program 'gone.sh' is not on the disc", "program-missing"},
    {"BatchLinesEndInLineFeeds",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "BATCH, go.bat");
         // Both lines end in a line feed alone, but the mistake is to be reported once for the
         // file, on its first line.
         f["go.bat"] = "APP, run.sh\nAPP, run.sh\n";
     },
     "go.bat", "APP", "error", "line feed alone", "batch-line-feeds"},
    {"InstallerMissing", Edit("qv.ini", "APP, run.sh", "RWINSTALL, gone.sh, , setup.ini"), "qv.ini",
     "RWINSTALL", "error", "installer 'gone.sh' is not on the disc", "installer-missing"},
    {"InstallTemplateMissing", Edit("qv.ini", "APP, run.sh", "RWINSTALL, run.sh, , gone.ini"),
     "qv.ini", "RWINSTALL", "error", "installer template 'gone.ini' is not on the disc",
     "install-template-missing"},
    {"InstallTemplateWithoutInstallShared",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "RWINSTALL, run.sh, , setup.ini");
         // The file and its [INSTALL] section exist, so this is not the missing template of the
         // row above; only the key is absent. The report is expected on the target's line in
         // qv.ini, not in setup.ini.
         f["setup.ini"] = "[INSTALL]\r\nOther=1\r\n";
     },
     "qv.ini", "RWINSTALL", "error", "has no non-empty [INSTALL] InstallShared",
     "install-template-incomplete"},
    {"UrlWithoutProbeFile", Edit("qv.ini", "APP, run.sh", "URL, https://example.com"), "qv.ini",
     "URL, https", "error", "without dummy.htm", "browser-probe-missing"},
    {"UnknownKind", Edit("qv.ini", "APP, run.sh", "Install"), "qv.ini", "Target=Install", "error",
     "'INSTALL' is not a target kind", "unknown-kind"},
    {"WindowsProgram",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "APP, setup.exe");
         // The length is given because the content holds zero bytes: built from the pointer alone,
         // the string would end after three bytes.
         f["setup.exe"] = std::string("MZ\x90\0\3\0\0\0", 8);
     },
     "qv.ini", "APP, setup", "warning", "is a Windows program: it starts only through wine",
     "windows-program"},
    {"NameInOtherCase", Edit("qv.ini", "ButtonBmp=face.bmp", "ButtonBmp=Face.BMP"), "qv.ini",
     "ButtonBmp", "warning", "'Face.BMP' is spelt 'face.bmp' on the disc", "name-case"},
    {"CaptionWiderThanFace",
     Edit("qv.ini", "Title=Back", "Title=Back to the screen you were on a moment ago"), "qv.ini",
     "Title=Back", "warning", "wider than its button face", "caption-too-wide"},
    {"ButtonTwiceOnAScreen", Edit("qv.ini", "Button1=Next", "Button1=Next\r\nButton2=Run"),
     "qv.ini", "Button2=Run", "fatal", "'Run' is on this screen twice (457)", "duplicate-entry"},
    {"ButtonSectionMissing", Edit("qv.ini", "Button1=Next", "Button1=Next\r\nButton2=Gone"),
     "qv.ini", "Button2=Gone", "error", "button section [Gone] is missing",
     "button-section-missing"},
    {"ScreenButtonWithoutSlot",
     [](Files& f) {
         Replace(f, "qv.ini", "Button1=Next", "Button1=Next\r\nHelp=HelpBtn");
         // The section is complete, so the only thing left to report is that the button has no
         // place: [Global] names no HelpButton and ShowHelpButton is No.
         f["qv.ini"] += "[HelpBtn]\r\nTitle=Help\r\nTarget=HELP\r\n";
     },
     "qv.ini", "Help=HelpBtn", "warning", "Help button is never shown", "button-without-place"},
    {"OverlayOffsetOverflowsOnALaterScreen",
     Edit("qv.ini", "Bitmap0=second.bmp", "Bitmap0=second.bmp,99999,0"), "qv.ini", "Bitmap0=second",
     "error", "x '99999' is out of range", "number-out-of-range"},
    // A caption saved as UTF-8 in a file that the menu reads in Windows-1252.
    {"Utf8InACodePageFile", Edit("qv.ini", "Title=Run", "Title=Caf\xC3\xA9 notes"), "qv.ini",
     "Title=Caf", "warning", "the menu shows 'Title=Caf\xC3\x83\xC2\xA9 notes'",
     "utf8-in-code-page"},
    {"CodePageTextAfterAUtf8Mark",
     [](Files& f) {
         // In Windows-1252 the byte E9 is a whole letter. In UTF-8 it opens a sequence of three
         // bytes, and the carriage return after it cannot continue that, so the line is not valid
         // UTF-8.
         Replace(f, "qv.ini", "Title=Run", "Title=Caf\xE9");
         // The mark counts only as the first bytes of a file, so it goes in front of everything.
         // It adds no line, so the line numbers stay as they were.
         f["qv.ini"] = "\xEF\xBB\xBF" + f["qv.ini"];
     },
     "qv.ini", "Title=Caf", "warning", "no UTF-8 text, though the file starts with a UTF-8",
     "not-utf8-after-mark"},
    {"ButtonAfterAGap", Edit("qv.ini", "Button1=Next", "Button1=Next\r\nButton3=Run"), "qv.ini",
     "Button3=", "error", "Button3 is never read", "numbering-gap"},
    {"ButtonAfterAnEmptyOne",
     Edit("qv.ini", "Button1=Next", "Button1=Next\r\nButton2=\r\nButton3=Run"), "qv.ini",
     "Button3=", "error", "Button2 is empty", "numbering-gap"},
    {"PictureAfterAGap",
     Edit("qv.ini", "Bitmap0=logo.bmp,50,50", "Bitmap0=logo.bmp,50,50\r\nBitmap2=second.bmp"),
     "qv.ini", "Bitmap2=", "error", "the pictures are read from Bitmap0", "numbering-gap"},
    {"MisspeltTitle", Edit("qv.ini", "Title=Run", "Titel=Run"), "qv.ini", "Titel=", "error",
     "'Titel' is not a key that the menu reads in a button section (did you mean 'Title'?)",
     "unknown-key"},
    {"MisspeltTarget", Edit("qv.ini", "Target=APP, run.sh", "Targt=APP, run.sh"), "qv.ini",
     "Targt=", "error", "(did you mean 'Target'?)", "unknown-key"},
    {"MisspeltGlobalKey", Edit("qv.ini", "ShowHelpButton=No", "ShowHelpButon=No"), "qv.ini",
     "ShowHelpButon", "error", "in [Global] (did you mean 'ShowHelpButton'?)", "unknown-key"},
    {"MisspeltScreenKey", Edit("qv.ini", "Bitmap0=logo", "Bitmp0=logo"), "qv.ini", "Bitmp0",
     "error", "(did you mean 'Bitmap0'?)", "unknown-key"},
    {"UnknownKeyOfNoNearName", Edit("qv.ini", "Title=Next", "Title=Next\r\nAuthor=Jim"), "qv.ini",
     "Author=", "warning",
     "'Author' is not a key that the menu reads in a button section: it is ignored", "unknown-key"},
    {"BatchLineOfAScreenKind",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "BATCH, go.bat");
         // The first line is good and the second is not: SCREEN is a valid kind in qv.ini, where
         // Next uses it, but not in a batch file.
         f["go.bat"] = "APP, run.sh\r\nSCREEN, Second\r\n";
     },
     "go.bat", "SCREEN", "error", "'SCREEN' is not a kind that a batch file runs", "unknown-kind"},
    {"BatchFileWithAUtf8Mark",
     [](Files& f) {
         Replace(f, "qv.ini", "APP, run.sh", "BATCH, go.bat");
         // The literal is split after the mark because a hex escape takes in all hex digits that
         // follow: the 'A' of APP would become part of '\xBF'.
         f["go.bat"] = "\xEF\xBB\xBF"
                       "APP, run.sh\r\n";
     },
     "go.bat", "APP", "error", "byte-order mark, which the batch runner reads as text",
     "byte-order-mark"},
};

// Gives names such as Kinds/OneMistakeTest.GivesItsOneLine/PdfMissing, so a single row can be run
// with a filter. Without the name function the rows would only be numbered.
INSTANTIATE_TEST_SUITE_P(Kinds, OneMistakeTest, testing::ValuesIn(Mistakes),
                         [](const testing::TestParamInfo<Mistake>& info) {
                             return info.param.name;
                         });

// Five independent mistakes in two files: one mistake, even a fatal one, must not keep the check
// from finding the rest.
TEST_F(DiscCheckTest, ManyMistakesAreAllReportedInOneRunSortedByFileAndLine) {
    Files files = CleanDisc();
    Replace(files, "qv.ini", "Target=EXIT", "Target=SCREEN, Gone");
    Replace(files, "qv.ini", "APP, run.sh", "BATCH, go.bat");
    Replace(files, "qv.ini", "Bitmap0=logo.bmp", "Bitmap0=gone.bmp");
    Replace(files, "qv.ini", "UserButtonBottom=150", "UserButtonBottom=99999");
    // Reached only through the BATCH target set above; this is the one problem that lies outside
    // qv.ini.
    files["go.bat"] = "APP, gone.sh\r\n";
    // The picture of the new section exists, so the section gives just one problem, that no target
    // leads to it.
    files["qv.ini"] += "[Lost]\r\nBitmap0=logo.bmp\r\n";
    const auto problems = Check(files);
    const std::string report = CheckReportText(problems, {});
    EXPECT_EQ(problems.size(), 5u) << report;
    // Read back from the text, not from the vector, so the order tested is the one that a reader
    // of the report sees.
    std::vector<std::pair<std::string, std::size_t>> places;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        // stoul stops at the colon after the number. It would throw on a report without a line, so
        // each mistake of this test must be one that has a line.
        places.emplace_back(line.substr(0, colon), std::stoul(line.substr(colon + 1)));
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << report;
    for (const char* part : {"out of range", "GONE.BMP", "gone.sh", "[GONE]", "[Lost]"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
}

// APP removes its program's folder from the whole command line, as the Windows menu does:
// the check says what the runner really starts, and looks for the program it starts.
TEST_F(DiscCheckTest, AppReportsTheCommandLineItReallyStarts) {
    Files files = CleanDisc();
    // A script under the name of a Windows program: its content begins with '#!', so the check
    // gives no windows-program warning that would blur the result.
    files["setup/setup.exe"] = "#!/bin/sh\nexit 0\n";
    files["setup/install.sh"] = "#!/bin/sh\nexit 0\n";
    Replace(files, "qv.ini", "APP, run.sh", "APP, setup\\install.sh /S");
    EXPECT_EQ(CheckReportText(Check(files), {}), ""); // only the folder in front is removed

    files = CleanDisc();
    files["setup/setup.exe"] = "#!/bin/sh\nexit 0\n";
    // The folder's name occurs twice here. Taking both out of 'SETUP\SETUP.EXE' leaves the command
    // line '.EXE' in folder 'SETUP', so the check looks for 'SETUP\.EXE' and reports it missing,
    // although setup/setup.exe is on the disc.
    Replace(files, "qv.ini", "APP, run.sh", "APP, setup\\setup.exe");
    const auto problems = Check(files);
    const std::size_t line = LineOf(files.at("qv.ini"), "APP, setup");
    // The two problems share a line: the error about the missing program, and the warning that
    // explains where the odd name comes from.
    ASSERT_EQ(problems.size(), 2u) << CheckReportText(problems, {});
    EXPECT_EQ(CheckReportText(problems, {}),
              "qv.ini:" + std::to_string(line) +
                  ": error: program 'SETUP\\.EXE' is not on the disc\n"
                  "qv.ini:" +
                  std::to_string(line) +
                  ": warning: APP starts the command line '.EXE' in folder 'SETUP': every "
                  "'SETUP' is removed from the command line, not only the program's folder\n");
}

TEST_F(DiscCheckTest, RemarkLinesOfABatchFileAreNoTargets) {
    Files files = CleanDisc();
    Replace(files, "qv.ini", "APP, run.sh", "BATCH, go.bat");
    // The three forms of a remark are ';', 'REM' and '#'. Each one holds a comma, so read as a
    // target it would split into an unknown kind and an argument, and the report would not be
    // empty.
    files["go.bat"] = "; first, the program\r\nREM then, nothing\r\n# a note, too\r\n"
                      "APP, run.sh\r\n";
    EXPECT_EQ(CheckReportText(Check(files), {}), "");
}

// A problem says in which languages' configurations it is, and whether it stops the menu.
TEST_F(DiscCheckTest, ProblemsNameTheirLanguages) {
    // Two configurations with one mistake in the German one alone and one mistake in a file that
    // both of them use.
    Files files = CleanDisc();
    files["dolang.ini"] = "[Language]\r\nGERMAN=.\\de.ini\r\nDEFAULT=.\\qv.ini\r\n";
    // Copied while qv.ini is still clean. The later changes must therefore be made in each file
    // separately, as with Button2 below.
    files["de.ini"] = files["qv.ini"];
    Replace(files, "de.ini", "Target=EXIT", "Target=SCREEN, Gone");
    // A program that both configurations name, in a file of their own.
    files["shared.ini"] = "[Tool]\r\nTitle=Tool\r\nTarget=APP, gone.sh\r\n";
    Replace(files, "qv.ini", "Button1=Next", "Button1=Next\r\nButton2=shared.ini|Tool");
    Replace(files, "de.ini", "Button1=Next", "Button1=Next\r\nButton2=shared.ini|Tool");
    // The steps of Check are written out here because this test also needs the scope that
    // CheckDisc returns, which Check drops.
    CheckProblems problems;
    for (const auto& [name, text] : files)
        disc.write(name, text);
    dos::UseDiscFolder(disc.folder().string(), disc.folder().string());
    dos::SetCurrentDirectory(dos::ProgramFolder());
    const CheckScope scope = CheckDisc(LanguageConfigurations(), problems);
    // The two files that the language map names; shared.ini is only reached through a button and
    // does not count.
    EXPECT_EQ(scope.configurationFiles, 2u);
    const auto& found = problems.Problems();
    // Two and not three: the missing program is met through both configurations but is a single
    // problem that lists both languages.
    ASSERT_EQ(found.size(), 2u) << CheckReportText(found, scope);
    const auto fatal = std::find_if(found.begin(), found.end(), [](const CheckProblem& p) {
        return p.severity == DiscSeverity::Fatal;
    });
    ASSERT_NE(fatal, found.end());
    EXPECT_EQ(fatal->languages, std::vector<std::string>{"GERMAN"});
    const auto shared = std::find_if(found.begin(), found.end(), [](const CheckProblem& p) {
        return p.rule == "program-missing";
    });
    ASSERT_NE(shared, found.end());
    // The languages stand in the order of the map in dolang.ini, GERMAN before DEFAULT.
    EXPECT_EQ(shared->languages, (std::vector<std::string>{"GERMAN", "DEFAULT"}));
    EXPECT_EQ(shared->file, "shared.ini");
    const std::string text = CheckReportText(found, scope);
    // A language is named only when the problem does not concern all of the scope. The fatal one
    // ends in '(language GERMAN)'; the shared one ends right after 'disc'.
    EXPECT_NE(text.find("(1000) (language GERMAN)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("is not on the disc\n"), std::string::npos) << text;
    // The shared error counts once although two languages have it. Only GERMAN is named as not
    // starting, because an error, unlike a fatal problem, does not stop the menu.
    EXPECT_EQ(CheckSummary(found, scope),
              "1 fatal problem, 1 error and no warnings in 2 configuration files for 2 "
              "languages; the menu does not start for GERMAN");
}

TEST_F(DiscCheckTest, CheckWritesNothingOnTheDisc) {
    Files files = CleanDisc();
    // The button points into a file that does not exist. Looking for its section must not create
    // that file, which the test asks of the disc itself after the check.
    Replace(files, "qv.ini", "Button1=Next", "Button1=Next\r\nButton2=other.ini|Gone");
    const auto problems = Check(files);
    EXPECT_FALSE(disc.exists("other.ini"));
    ASSERT_EQ(problems.size(), 1u) << CheckReportText(problems, {});
    EXPECT_NE(problems.front().text.find("button file 'other.ini' is missing"), std::string::npos);
}

TEST(CheckKeysTest, NearestName) {
    // TextToolTip is there as a rival that also ends in 'ToolTip', so 'Tooltipp' must pick the
    // closer of the two.
    const std::vector<std::string_view> known = {"Title", "ToolTip", "TextToolTip", "Target"};
    // The slips in turn: two letters swapped, one left out with the case ignored, and one too
    // many. 'Author' is too far from each name to give a suggestion.
    EXPECT_EQ(NearestName("Titel", known), "Title");
    EXPECT_EQ(NearestName("TARGT", known), "Target");
    EXPECT_EQ(NearestName("Tooltipp", known), "ToolTip");
    EXPECT_EQ(NearestName("Author", known), std::nullopt);
    EXPECT_EQ(NearestName("Title", known), std::nullopt); // a known name is near nothing else
}

TEST(CheckReportTest, TextLinesAndJson) {
    const std::vector<CheckProblem> problems = {
        {DiscSeverity::Warning,
         "dir/a \"b\".ini",
         std::nullopt,
         "tab\there\r\nnext \x01 \xC3\xA9",
         "font-missing",
         {"GERMAN", "DEFAULT"},
         {},
         {}},
        {DiscSeverity::Error,
         "qv.ini",
         3,
         "program 'A' is not on the disc",
         "program-missing",
         {"DEFAULT"},
         "Run",
         "Target"},
        {DiscSeverity::Fatal,
         "qv.ini",
         2,
         "screen section [B] is missing",
         "screen-section-missing",
         {"GERMAN", "DEFAULT"},
         "Main",
         "Target"},
    };
    // Two languages, so a problem that has both is printed without a language, while the one that
    // has only DEFAULT names it.
    const CheckScope scope{{"GERMAN", "DEFAULT"}, 1};
    // A problem must stay on one line: the tab is kept, the carriage return and line feed become
    // one blank, and the control character 01 is written as an escape. With no line number, the
    // severity follows the file name directly.
    EXPECT_EQ(CheckReportText(problems, scope),
              "dir/a \"b\".ini: warning: tab\there next \\u0001 \xC3\xA9\n"
              "qv.ini:2: fatal: screen section [B] is missing\n"
              "qv.ini:3: error: program 'A' is not on the disc (language DEFAULT)\n");
    // JSON keeps what the text form shortens: the line break stays as '\r\n', a missing line is
    // null, and each problem lists its languages even when it has all of them.
    EXPECT_EQ(CheckReportJson(problems, scope),
              "{\"problems\": [\n"
              "  {\"file\": \"dir/a \\\"b\\\".ini\", \"line\": null, \"severity\": \"warning\", "
              "\"rule\": \"font-missing\", \"language\": [\"GERMAN\", \"DEFAULT\"], "
              "\"text\": \"tab\\there\\r\\nnext \\u0001 \xC3\xA9\"},\n"
              "  {\"file\": \"qv.ini\", \"line\": 2, \"severity\": \"fatal\", \"rule\": "
              "\"screen-section-missing\", \"language\": [\"GERMAN\", \"DEFAULT\"], \"text\": "
              "\"screen section [B] is missing\"},\n"
              "  {\"file\": \"qv.ini\", \"line\": 3, \"severity\": \"error\", \"rule\": "
              "\"program-missing\", \"language\": [\"DEFAULT\"], \"text\": "
              "\"program 'A' is not on the disc\"}\n"
              "], \"fatal\": 1, \"errors\": 1, \"warnings\": 1, \"languages\": [\"GERMAN\", "
              "\"DEFAULT\"], \"configurationFiles\": 1}\n");
    // Without problems the array closes on the same line, and the counts are still there as zeros,
    // so a reading program finds the same keys each time.
    EXPECT_EQ(CheckReportJson({}, {}), "{\"problems\": [], \"fatal\": 0, \"errors\": 0, "
                                       "\"warnings\": 0, \"languages\": [], "
                                       "\"configurationFiles\": 0}\n");
    // One takes the singular and none takes the plural ('no warnings'). The fatal problem has both
    // languages, so both are listed as not starting; without a fatal problem that last part is
    // left out, as below.
    EXPECT_EQ(CheckSummary(problems, scope),
              "1 fatal problem, 1 error and 1 warning in 1 configuration file for 2 languages; "
              "the menu does not start for GERMAN, DEFAULT");
    EXPECT_EQ(CheckSummary({}, {{"DEFAULT"}, 1}),
              "no fatal problems, no errors and no warnings in 1 configuration file for 1 "
              "language");
    // A file name in Latin-1 bytes is no UTF-8.
    EXPECT_EQ(JsonString("caf\xE9.ini"), "\"caf\\ufffd.ini\"");
}

TEST(CheckReportTest, TheTextLinesCarryNoControlCharacterToTheTerminal) {
    // Escape sequences that clear the screen, recolour, erase the line and set the title;
    // C1 controls (CSI as one character, and as a stray 8-bit byte) and DEL.
    // A language key of the map may hold them too.
    const std::vector<CheckProblem> problems = {
        {DiscSeverity::Error,
         "\x1b]0;owned\x07qv.ini",
         3,
         "program '\x1b[2J\x1b[31mA\x1b[K' \xC2\x9B"
         "2J \x9B"
         "2J \x7F\x08",
         "program-missing",
         {"\x1b[2JGERMAN"},
         {},
         {}},
    };
    // DEFAULT is added so that the problem has fewer languages than the scope. Otherwise its
    // language would not be printed, and the escape sequence in the key would go untested.
    const CheckScope scope{{"\x1b[2JGERMAN", "DEFAULT"}, 1};
    EXPECT_EQ(CheckReportText(problems, scope),
              "\\u001b]0;owned\\u0007qv.ini:3: error: program '\\u001b[2J\\u001b[31mA\\u001b[K' "
              "\\u009b2J \xEF\xBF\xBD"
              "2J \\u007f\\u0008 (language \\u001b[2JGERMAN)\n");
}

} // namespace
} // namespace qv
