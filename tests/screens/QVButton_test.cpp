/*
 * Checks how QVButton reads its section of a definition file and splits the Target value into a
 * kind and an argument. Init takes a file and section, a button type and the globals, picks Target
 * or TargetNT by the system's version text, and runs the value through the target grammar;
 * SetTarget runs the same grammar later. A parameterised test covers the grammar, and the others
 * cover missing data, the length limit and the setters.
 */
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "services/MParse.h"
#include "support/DefinitionDisc.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::DefinitionDisc;

struct GrammarCase {
    const char* target; // the Target value; nullptr for a section without the key
    const char* type;
    const char* argument;
};

// Each GrammarCase in the list below becomes a test of its own, so one failing example does not
// hide the rest.
class TargetGrammarTest : public testing::TestWithParam<GrammarCase> {};

TEST_P(TargetGrammarTest, SplitsKindAndArgument) {
    DefinitionDisc disc;
    const GrammarCase& c = GetParam();
    // A null target leaves the whole line out, which is how a missing key gets tested.
    disc.write("cd.ini", std::string("[Btn]\nTitle=x\n") +
                             (c.target ? std::string("Target=") + c.target + "\n" : ""));
    QVButton button;
    button.Init("cd.ini|Btn", "Button", QVGlobals{});
    EXPECT_EQ(button.TargetType(), c.type);
    EXPECT_EQ(button.Target(), c.argument);
}

// The kind is matched without regard to case and stored in capitals. APP, BATCH, PDF and SCREEN
// put the argument in capitals too, while APPASSO, APPWAIT, RWINSTALL, REBOOT and URL keep its
// spelling and any further commas. With no comma, APP and REBOOT take the whole value as argument.
// A SCREEN argument without a bar gets the button's own file in front, so Main becomes
// cd.ini|MAIN. An unlisted first word gives UNKNOWN, and that word is then used as the section.
INSTANTIATE_TEST_SUITE_P(
    Examples, TargetGrammarTest,
    testing::Values(
        GrammarCase{"app, setup\\setup.exe /s", "APP", "SETUP\\SETUP.EXE /S"},
        GrammarCase{"APP setup.exe", "APP", "APP SETUP.EXE"},
        GrammarCase{"batch,  more.bat  ", "BATCH", "MORE.BAT"},
        GrammarCase{"Pdf, docs\\Manual.pdf", "PDF", "DOCS\\MANUAL.PDF"},
        GrammarCase{"APPASSO, Readme.txt, No viewer here", "APPASSO", "Readme.txt, No viewer here"},
        GrammarCase{"appwait,Setup.exe,,Please wait", "APPWAIT", "Setup.exe,,Please wait"},
        GrammarCase{"RWINSTALL, -s -Lang", "RWINSTALL", "-s -Lang"},
        GrammarCase{"REBOOT", "REBOOT", "REBOOT"},
        GrammarCase{"Reboot, Restart now?CRLFSure", "REBOOT", "Restart now?CRLFSure"},
        GrammarCase{"URL,   http://Example.com/Path?Q=A  ", "URL", "http://Example.com/Path?Q=A"},
        GrammarCase{"SCREEN, Main", "SCREEN", "cd.ini|MAIN"},
        GrammarCase{"SCREEN, other.ini|Intro", "SCREEN", "OTHER.INI|INTRO"},
        GrammarCase{"SCREEN", "SCREEN", "cd.ini|"},
        GrammarCase{"screen,main", "SCREEN", "cd.ini|MAIN"},
        GrammarCase{"SCREEN \"two words\"", "SCREEN", "cd.ini|TWO WORDS"},
        GrammarCase{"Back", "BACK", ""}, GrammarCase{"exit, ignored", "EXIT", ""},
        GrammarCase{"HELP", "HELP", ""}, GrammarCase{"Install", "UNKNOWN", "cd.ini|INSTALL"},
        GrammarCase{" , ,", "UNKNOWN", "cd.ini|"}, GrammarCase{nullptr, "UNKNOWN", "cd.ini|"},
        // Letters beyond A to Z (Windows-1252 in the file) follow the system's
        // case rules; a character keeps its length, so 'ß' stays.
        GrammarCase{"app, stra\xDF"
                    "e\\\xFC"
                    "ber.exe",
                    "APP", "STRAßE\\ÜBER.EXE"},
        GrammarCase{"\xE9"
                    "cran, x",
                    "UNKNOWN", "cd.ini|ÉCRAN"}));

TEST(QVButtonTest, ReadsItsSectionAndKeepsSpecAndType) {
    DefinitionDisc disc;
    disc.write("cd.ini", "[Setup]\ntitle=Install\nToolTip=Install the software\n"
                         "TextToolTip=Copies the software to your hard disk.\n"
                         "Font=Arial|10\nTarget=APP, SETUP\\SETUP.EXE\nOther=ignored\n");
    QVButton button;
    // The section is written as Setup and the key as title, so both are found whatever their case,
    // yet ButtonPath keeps the spec exactly as passed in. The type comes from this call and not
    // from the file.
    button.Init("cd.ini|SETUP", "RollOver", QVGlobals{});
    EXPECT_EQ(button.ButtonPath(), "cd.ini|SETUP");
    EXPECT_EQ(button.ButtonType(), "RollOver");
    EXPECT_EQ(button.Title(), "Install");
    EXPECT_EQ(button.ToolTip(), "Install the software");
    EXPECT_EQ(button.TextToolTip(), "Copies the software to your hard disk.");
    EXPECT_EQ(button.FontSpec(), "Arial|10");
    EXPECT_EQ(button.TargetType(), "APP");
    EXPECT_EQ(button.Target(), "SETUP\\SETUP.EXE");
    // A button that was only initialised belongs to no screen and has no caption place yet.
    EXPECT_EQ(button.Owner(), nullptr);
    EXPECT_EQ(button.CapTop(), 0);
    EXPECT_EQ(button.CapLeft(), 0);
    EXPECT_FALSE(button.WasOver());
}

// No error is raised for a missing section; it reads like one whose keys are all absent, and the
// empty target ends as UNKNOWN with just the file and the bar.
TEST(QVButtonTest, MissingSectionGivesEmptyTexts) {
    DefinitionDisc disc;
    disc.write("cd.ini", "[Other]\nTitle=x\n");
    QVButton button;
    button.Init("cd.ini|Nothing", "Button", QVGlobals{});
    EXPECT_EQ(button.Title(), "");
    EXPECT_EQ(button.ToolTip(), "");
    EXPECT_EQ(button.TargetType(), "UNKNOWN");
    EXPECT_EQ(button.Target(), "cd.ini|");
}

TEST(QVButtonTest, EmptyTargetDoesNotContinueTheTokenizer) {
    DefinitionDisc disc;
    disc.write("cd.ini", "[A]\nTarget=SCREEN, Main\n[B]\nTitle=no target\n");
    std::string delims = " ";
    // This call takes only APP and leaves three words waiting. If reading the empty target went on
    // with them, a word such as left would turn up in the kind or argument below.
    GetToken("APP left over words", delims); // the shared cursor holds more tokens
    QVButton button;
    button.Init("cd.ini|B", "Button", QVGlobals{});
    EXPECT_EQ(button.TargetType(), "UNKNOWN");
    EXPECT_EQ(button.Target(), "cd.ini|");
}

TEST(QVButtonTest, ValueIsCutTo255CharactersBeforeTheGrammar) {
    DefinitionDisc disc;
    const std::string address(300, 'a');
    disc.write("cd.ini", "[B]\nTarget=URL, " + address + "\n");
    QVButton button;
    button.Init("cd.ini|B", "Button", QVGlobals{});
    EXPECT_EQ(button.TargetType(), "URL");
    // The limit counts the whole value, prefix included. The five characters up to and including
    // the blank after the comma use up part of the 255, so 250 of the 300 letters remain.
    EXPECT_EQ(button.Target(), std::string(255 - 5, 'a'));
}

// TargetNT is used only if the version text contains NT and the key has a value; a missing or
// empty TargetNT falls back to Target, as the second and third rows show.
TEST(QVButtonTest, TargetNTOnlyOnTheNTFamily) {
    QVGlobals globals;
    struct Case {
        const char* osVersion;
        const char* section;
        const char* target;
    };
    const Case cases[] = {
        {"Windows NT 4.0 Build 1381", "[B]\nTarget=APP, A.EXE\nTargetNT=APP, B.EXE\n", "B.EXE"},
        {"Windows NT 4.0 Build 1381", "[B]\nTarget=APP, A.EXE\n", "A.EXE"},
        {"Windows NT 4.0 Build 1381", "[B]\nTarget=APP, A.EXE\nTargetNT=\n", "A.EXE"},
        {"Linux 6.1 Build 0", "[B]\nTarget=APP, A.EXE\nTargetNT=APP, B.EXE\n", "A.EXE"},
        // The search for "NT" is exact.
        {"Windows nt 4.0", "[B]\nTarget=APP, A.EXE\nTargetNT=APP, B.EXE\n", "A.EXE"},
    };
    for (const Case& c : cases) {
        // A new disc for each row keeps one row's TargetNT from reaching the next, while globals
        // is shared and gets its version text set again each time.
        DefinitionDisc disc;
        globals.OSVersionText = c.osVersion;
        disc.write("cd.ini", c.section);
        QVButton button;
        button.Init("cd.ini|B", "Button", globals);
        EXPECT_EQ(button.Target(), c.target) << c.osVersion << " / " << c.section;
    }
}

TEST(QVButtonTest, WritesStoreTextsAndTargetRunsTheGrammar) {
    DefinitionDisc disc;
    disc.write("cd.ini", "[B]\nTarget=Back\n");
    QVButton button;
    button.Init("cd.ini|B", "Button", QVGlobals{});
    button.SetTitle("T");
    button.SetToolTip("tip");
    button.SetTextToolTip("pane");
    EXPECT_EQ(button.Title(), "T");
    EXPECT_EQ(button.ToolTip(), "tip");
    EXPECT_EQ(button.TextToolTip(), "pane");
    // The file for the new screen still comes from the spec given to Init, and the old BACK kind
    // is replaced along with the argument.
    button.SetTarget("screen, next");
    EXPECT_EQ(button.TargetType(), "SCREEN");
    EXPECT_EQ(button.Target(), "cd.ini|NEXT");
}

} // namespace
} // namespace qv
