/*
 * Loads configuration texts with LoadGlobalSettings and checks what ends up in the main form: the
 * texts, fonts and twip values, the standard buttons, the first screen and the button face. The
 * fixture's Load writes a fresh qv.ini and reads it into the one form of the test, so tests with
 * several cases clear form.Screens before each load. Failures come back in two ways: as an Error
 * thrown to the caller or, for a button picture, as a message box that the recorder keeps. Several
 * tests depend on the settings being complete before a screen is loaded.
 */
#include "platform/base/Error.h"
#include "platform/ini/IniFileCache.h"
#include "platform/paths/DosPath.h"
#include "platform/ui/MessageBox.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "shell/GlobalSettings.h"
#include "shell/MainForm.h"
#include "support/DefinitionDisc.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv {
namespace {

using test::DefinitionDisc;

// Answers every message box with OK and keeps its text.
class RecordingMessages : public ui::MessageBoxService {
public:
    ui::MessageAnswer show(const std::string& text, ui::MessageButtons, ui::MessageIcon,
                           const std::string& title) override {
        // Title and text become one string, so a single comparison checks both.
        shown.push_back(title + ": " + text);
        return ui::MessageAnswer::Ok;
    }
    std::vector<std::string> shown;
};

class GlobalSettingsTest : public testing::Test {
protected:
    // Loads a configuration whose [Global] holds `global` (a first screen is added unless
    // the text names one) and whose other sections are `rest`.
    void Load(const std::string& global, const std::string& rest = "") {
        // The lines in `global` must end with a newline, since the default FirstScreen line is
        // added straight after them.
        std::string text = "[Global]\n" + global;
        // This is a plain substring search, so "FirstScreen=" with an empty value also counts as
        // naming one. That lets a test ask for an empty first screen.
        if (global.find("FirstScreen") == std::string::npos)
            text += "FirstScreen=Main\n";
        // `rest` follows the Title of [Main], so text without a section header of its own would
        // join that section.
        disc.write("qv.ini", text + "\n[Main]\nTitle=main\n" + rest);
        LoadGlobalSettings(form, "qv.ini");
    }

    DefinitionDisc disc;
    RecordingMessages messages;
    // Refers to `messages`, which must therefore stay declared before it: members are built in
    // this order and destroyed in reverse.
    ui::ScopedMessageBoxService scopedMessages{messages};
    MainForm form;
};

TEST_F(GlobalSettingsTest, MissingConfigurationIsError1002) {
    try {
        LoadGlobalSettings(form, "D:\\menu\\none.ini");
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 1002);
        EXPECT_EQ(e.Description(), "Unable to find initial screen file <D:\\menu\\none.ini>");
    }
    EXPECT_TRUE(form.Screens.Empty());
}

TEST_F(GlobalSettingsTest, DefaultsOfAnAlmostEmptySection) {
    Load("");
    // A first screen named without a file gets the configuration file in front: "Main" becomes
    // "qv.ini|Main".
    EXPECT_EQ(form.FirstScreenSpec, "qv.ini|Main");
    EXPECT_EQ(form.TextTipsFont, "Times New Roman|12|0|0|0|0");
    EXPECT_EQ(form.TextTipsBackground, "&HFFFFFF");
    EXPECT_EQ(form.TextToolTip, "");
    EXPECT_EQ(form.BkgndBitmap, "");
    EXPECT_EQ(form.Globals().UserButtonBottom, 150);
    EXPECT_EQ(form.Globals().UserButtonSpacing, 150);
    EXPECT_TRUE(form.ShowOSType);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(form.Globals().StdButtons[i]) << i;
    EXPECT_FALSE(form.Globals().StdURLButton);
    const ui::Label& user = form.UserButtonCap(0);
    EXPECT_EQ(user.fontName(), "Arial");
    EXPECT_DOUBLE_EQ(user.fontSize(), 12);
    EXPECT_TRUE(user.fontBold());
    EXPECT_FALSE(user.fontItalic());
    const ui::Label& control = form.ControlButtonCap(0);
    EXPECT_DOUBLE_EQ(control.fontSize(), 10);
    EXPECT_TRUE(control.fontBold());
    // Without a ButtonBmp key the picture stays empty and no message appears, unlike a key that
    // names a file which cannot be loaded.
    EXPECT_TRUE(form.UpPic.picture().isNull());
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(form.Screens.Count(), 1u);
    EXPECT_EQ(form.Screens.begin()->key, "qv.ini|Main");
}

TEST_F(GlobalSettingsTest, ReadsEveryKey) {
    // qv.ini has no [Web], [Back], [Quit] or [Help] section here, so the buttons checked below are
    // made from the key values alone.
    Load("TextTipsFont=Arial|9\nTextTipsBackground=&HC0C0C0\nTextToolTip=Pick one\n"
         "BkgndBitmap=back.bmp\nAcrobatInstallPath=acro\\setup.exe\n"
         "AcrobatNotInstalledString=No reader\nErrNoExecute=Cannot run %%1\nErrNoPDFView=No view\n"
         "UserButtonFont=Times New Roman|14|0|-1\nControlButtonFont=Arial|8\nShowOSType=no\n"
         "URLButton=Web\nBackButton=Back\nExitButton=Quit\nShowHelpButton=YES\nHelpButton=Help\n");
    EXPECT_EQ(form.TextTipsFont, "Arial|9");
    EXPECT_EQ(form.TextTipsBackground, "&HC0C0C0");
    EXPECT_EQ(form.TextToolTip, "Pick one");
    EXPECT_EQ(form.BkgndBitmap, "back.bmp");
    EXPECT_EQ(form.AcrobatInstallPath, "acro\\setup.exe");
    EXPECT_EQ(form.AcrobatNotInstalledString, "No reader");
    // The text is stored as read; the doubled percent sign is not reduced at this point.
    EXPECT_EQ(form.ErrNoExecute, "Cannot run %%1");
    EXPECT_EQ(form.ErrNoPDFView, "No view");
    EXPECT_FALSE(form.ShowOSType);
    EXPECT_EQ(form.UserButtonCap(0).fontName(), "Times New Roman");
    // In "Times New Roman|14|0|-1" the fourth field, -1, turns italic on.
    EXPECT_TRUE(form.UserButtonCap(0).fontItalic());
    EXPECT_DOUBLE_EQ(form.ControlButtonCap(0).fontSize(), 8);

    struct Expected {
        const std::shared_ptr<QVButton>& button;
        const char* spec;
        const char* type;
    };
    // The slots are fixed as Back 1, Help 2 and Exit 3, whatever the order of the keys: above,
    // ExitButton comes before HelpButton.
    const Expected buttons[] = {{form.Globals().StdURLButton, "qv.ini|Web", "RollOver"},
                                {form.Globals().StdButtons[1], "qv.ini|Back", "Button"},
                                {form.Globals().StdButtons[2], "qv.ini|Help", "Button"},
                                {form.Globals().StdButtons[3], "qv.ini|Quit", "Button"}};
    for (const Expected& e : buttons) {
        ASSERT_TRUE(e.button) << e.spec;
        EXPECT_EQ(e.button->ButtonPath(), e.spec);
        EXPECT_EQ(e.button->ButtonType(), e.type);
    }

    // The screens load after the globals: the first screen copies the texts and holds the
    // global standard buttons.
    const QVForm& first = *form.Screens.Item("qv.ini|Main");
    EXPECT_EQ(first.ErrNoExecute, "Cannot run %%1");
    EXPECT_EQ(first.Bitmap(), "back.bmp");
    // Compares pointers: the screen must hold the very same button objects as the globals, not
    // equal copies.
    EXPECT_EQ(first.StdBack(), form.Globals().StdButtons[1]);
    EXPECT_EQ(first.StdURL(), form.Globals().StdURLButton);
}

TEST_F(GlobalSettingsTest, HelpButtonOnlyWhenShown) {
    // Both keys are needed: a name without a yes gives no button, and neither does a yes without a
    // name.
    const std::pair<const char*, bool> cases[] = {
        {"HelpButton=Help\n", false},
        {"HelpButton=Help\nShowHelpButton=no\n", false},
        {"HelpButton=Help\nShowHelpButton=Yes\n", true},
        {"ShowHelpButton=yes\n", false},
    };
    for (const auto& [global, present] : cases) {
        // The last case expects no button right after one that made it, so the slot is emptied to
        // keep the earlier button from deciding the result.
        form.Globals().StdButtons[2].reset();
        form.Screens.Clear();
        Load(global);
        EXPECT_EQ(static_cast<bool>(form.Globals().StdButtons[2]), present) << global;
    }
}

TEST_F(GlobalSettingsTest, FirstScreenByOSFamily) {
    struct Case {
        const char* os;
        const char* global;
        const char* spec;
    };
    // The NT key counts only when the version text is that of Windows NT, and FirstScreen is the
    // fallback when it is missing. A value holding a '|' already names its file and is taken
    // whole.
    const Case cases[] = {
        {"Linux 6.1 Build 0", "FirstScreen=Main\nFirstScreenNT=other.ini|Nt\n", "qv.ini|Main"},
        {"Windows NT 4.0", "FirstScreen=Main\nFirstScreenNT=other.ini|Nt\n", "other.ini|Nt"},
        {"Windows NT 4.0", "FirstScreen=Main\n", "qv.ini|Main"},
        {"Linux 6.1 Build 0", "FirstScreen=other.ini|Nt\n", "other.ini|Nt"},
    };
    disc.write("other.ini", "[Nt]\nTitle=nt\n");
    for (const Case& c : cases) {
        form.Screens.Clear();
        // Must be set before Load, because the first screen is chosen while the settings are read.
        form.Globals().OSVersionText = c.os;
        Load(c.global);
        EXPECT_EQ(form.FirstScreenSpec, c.spec) << c.os << " " << c.global;
        EXPECT_TRUE(form.Screens.Contains(c.spec));
    }
}

TEST_F(GlobalSettingsTest, TwipValuesAreRoundedToEvenAnd16Bits) {
    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), text that is no number gives 0,
    // blanks inside a number are skipped (" 2 40" gives 240) and &H marks hexadecimal. -32768 is
    // the lowest value that fits.
    const std::pair<const char*, int> cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"abc", 0}, {" 2 40", 240}, {"&H10", 16}, {"-32768", -32768},
    };
    for (const auto& [text, value] : cases) {
        form.Screens.Clear();
        Load(std::string("UserButtonBottom=") + text + "\nUserButtonSpacing=" + text + "\n");
        EXPECT_EQ(form.Globals().UserButtonBottom, value) << text;
        EXPECT_EQ(form.Globals().UserButtonSpacing, value) << text;
    }
}

TEST_F(GlobalSettingsTest, TwipValueBeyond16BitsIsOverflowBeforeAnyScreen) {
    // 32768 is one more than 16 bits can hold, and -40000 lies below the lower limit of -32768.
    for (const char* key : {"UserButtonBottom=32768\n", "UserButtonSpacing=-40000\n"}) {
        form.Screens.Clear();
        try {
            Load(key);
            ADD_FAILURE() << "no error for " << key;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 6) << key;
            EXPECT_EQ(e.Description(), "Overflow");
        }
        // The overflow has to stop the load before the first screen, or a half-configured form
        // would already hold one.
        EXPECT_TRUE(form.Screens.Empty()) << key;
    }
}

TEST_F(GlobalSettingsTest, ScreenErrorsReachTheCaller) {
    // An empty name and a missing section both give 1000; a missing file gives 1001.
    const std::pair<const char*, int> cases[] = {
        {"FirstScreen=\n", 1000},
        {"FirstScreen=Missing\n", 1000},
        {"FirstScreen=gone.ini|Main\n", 1001},
    };
    for (const auto& [global, number] : cases) {
        form.Screens.Clear();
        try {
            Load(global);
            ADD_FAILURE() << "no error for " << global;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), number) << global;
        }
    }
}

TEST_F(GlobalSettingsTest, ButtonPictureFromTheProgramFolderForBothTemplates) {
    Load("ButtonBmp=no-such-face.bmp\n");
    // One message for two templates: the picture is loaded once and shared, so a failure is not
    // reported twice.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Kestrane CDROM: Unable to load bitmap file <" +
                                     dos::ProgramFolder() + "\\no-such-face.bmp>");
    EXPECT_TRUE(form.UpPic.picture().isNull());
    EXPECT_TRUE(form.UpCntlPic.picture().isNull());
    ASSERT_EQ(form.Screens.Count(), 1u); // start-up goes on
}

TEST_F(GlobalSettingsTest, ButtonPictureWithAFolderIsTakenAsWritten) {
    // A 2 x 1 pixel, 24-bit bitmap: one red pixel, one blue.
    const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0,   54,  0, 0,  0, 40, 0,
                                 0,   0,   2,  0, 0, 0, 1, 0, 0, 0,   1,   0, 24, 0, 0,  0,
                                 0,   0,   8,  0, 0, 0, 0, 0, 0, 0,   0,   0, 0,  0, 0,  0,
                                 0,   0,   0,  0, 0, 0, 0, 0, 0, 255, 255, 0, 0,  0, 0};
    // The length is passed explicitly because the data holds zero bytes, at which a string built
    // from the pointer alone would end.
    disc.write("pics/face.bmp", std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
    // The folder was written as "pics" and is asked for as "PICS", so the lookup must ignore case.
    Load("ButtonBmp=.\\PICS\\face.bmp\n");
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_FALSE(form.UpPic.picture().isNull());
    EXPECT_EQ(form.UpPic.picture().width(), 2);
    EXPECT_TRUE(form.UpCntlPic.picture().samePixels(form.UpPic.picture()));
}

TEST_F(GlobalSettingsTest, ConfigurationPathWithADoubledSeparator) {
    // At the root of a drive the program folder ends in a backslash ('D:\'), so the fixed
    // path without a language map reads 'D:\\qv.ini'.
    disc.write("qv.ini", "[Global]\nFirstScreen=Main\n[Main]\nTitle=x\n");
    // The literal stands for two backslashes. The path is expected back in FirstScreenSpec with
    // both, not tidied to one.
    const std::string path = dos::CurrentDirectory() + "\\\\qv.ini";
    LoadGlobalSettings(form, path);
    EXPECT_EQ(form.FirstScreenSpec, path + "|Main");
    EXPECT_EQ(form.Screens.Count(), 1u);
}

TEST_F(GlobalSettingsTest, TheParsedDefinitionFilesGoOnceEveryScreenIsLoaded) {
    disc.write("screens.ini", "[Second]\nTitle=second\n");
    std::weak_ptr<const IniDocument> screens;
    {
        IniFileCache reader; // leaves its parsed form to the stores that read the file next
        screens = reader.Load(dos::ResolveExisting("screens.ini").value());
    }
    // Guards the last check, which would also pass for a document that nobody had kept in the
    // first place.
    ASSERT_FALSE(screens.expired());
    Load("FirstScreen=screens.ini|Second\n");
    EXPECT_EQ(form.Screens.Count(), 1u);
    EXPECT_TRUE(screens.expired());
}

TEST(CreateStandardButtonTest, NoneForAnEmptyValue) {
    DefinitionDisc disc;
    disc.write("cfg.ini", "[Quit]\nTitle=Leave\nTarget=Exit\n");
    EXPECT_FALSE(CreateStandardButton("", "cfg.ini", "Button", QVGlobals{}));
    const auto button = CreateStandardButton("Quit", "cfg.ini", "Button", QVGlobals{});
    ASSERT_TRUE(button);
    EXPECT_EQ(button->ButtonPath(), "cfg.ini|Quit");
    EXPECT_EQ(button->Title(), "Leave");
    // The file says "Exit"; the target type is given back in capitals.
    EXPECT_EQ(button->TargetType(), "EXIT");
    // The value is a section of the configuration file, even when it holds a '|'.
    EXPECT_EQ(CreateStandardButton("x.ini|Quit", "cfg.ini", "Button", QVGlobals{})->ButtonPath(),
              "cfg.ini|x.ini|Quit");
}

} // namespace
} // namespace qv
