/*
 * Checks what a form holds once Init has read its "file|section" spec: user buttons, overlays,
 * texts and the standard buttons. The usual path is to write definition files to a DefinitionDisc,
 * call LoadForm, and compare collection keys, pointers or an error number. Keys are resolved specs
 * such as s.ini|A, so an expected list shows both what was read and in what order. Global buttons
 * are shared pointers in QVGlobals, so a form that falls back on one changes an object that other
 * forms see too.
 */
#include "platform/base/Error.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "support/CollectionKeys.h"
#include "support/DefinitionDisc.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv {
namespace {

using test::DefinitionDisc;
using test::KeysOf;

// Returns a shared pointer so that one button can sit in QVGlobals and in several forms at once,
// which the identity checks below depend on.
std::shared_ptr<QVButton> GlobalButton(const std::string& spec, const char* type = "Button") {
    auto button = std::make_shared<QVButton>();
    button->Init(spec, type, QVGlobals{});
    return button;
}

// The form lives on the heap, so its address survives the return and can be compared with a
// button's Owner(). An error from Init passes through to the caller.
std::unique_ptr<QVForm> LoadForm(const std::string& spec, const QVGlobals& globals = {}) {
    auto form = std::make_unique<QVForm>();
    form->Init(spec, "bk.bmp", globals);
    return form;
}

TEST(QVFormTest, UserButtonsAndOverlaysRunToTheFirstEmptyNumber) {
    struct Case {
        const char* section;
        std::vector<std::string> buttons;
        std::vector<std::string> overlays;
    };
    // A gap ends the run: Button0, Button1 and Button3 give two buttons, and a list without
    // Button0 gives none. A value with nothing after its bar, such as other.ini| or b.bmp|, ends
    // it just as Button1= does. Button10 is not reached because Button1 is missing.
    const Case cases[] = {
        {"Button0=A\nButton1=B\nButton3=D\n", {"s.ini|A", "s.ini|B"}, {}},
        {"Button1=B\nButton2=C\n", {}, {}},
        {"Button0=A\nButton1=\nButton2=C\n", {"s.ini|A"}, {}},
        {"Button0=other.ini|\nButton1=B\n", {}, {}},
        {"Button0=A\nButton1=other.ini|Main\n", {"s.ini|A", "other.ini|Main"}, {}},
        {"Button10=K\nButton0=A\n", {"s.ini|A"}, {}},
        {"Bitmap0=a.bmp,10:20\nBitmap1=b.bmp|x\nBitmap3=d.bmp\n", {}, {"a.bmp,10:20", "b.bmp|x"}},
        {"Bitmap0=a.bmp\nBitmap1=b.bmp|\nBitmap2=c.bmp\n", {}, {"a.bmp"}},
    };
    for (const Case& c : cases) {
        DefinitionDisc disc;
        disc.write("s.ini", std::string("[Scr]\nTitle=x\n") + c.section);
        auto form = LoadForm("s.ini|Scr");
        EXPECT_EQ(KeysOf(form->Buttons), c.buttons) << c.section;
        std::vector<std::string> overlays;
        for (const auto& entry : form->Overlays()) {
            // An overlay is keyed by its full text, including the part after the comma.
            EXPECT_EQ(entry.key, entry.item);
            overlays.push_back(entry.item);
        }
        EXPECT_EQ(overlays, c.overlays) << c.section;
    }
}

TEST(QVFormTest, ManyNumberedKeysAreAllRead) {
    // Beyond the first few dozen, numbered keys are read one by one; they run on the same.
    std::string section = "[Scr]\n";
    std::vector<std::string> buttons, overlays;
    for (int i = 0; i < 40; ++i) {
        section += "Button" + std::to_string(i) + "=B" + std::to_string(i) + "\n";
        section += "bitmap" + std::to_string(i) + "=p" + std::to_string(i) + ".bmp\n";
        buttons.push_back("s.ini|B" + std::to_string(i));
        overlays.push_back("p" + std::to_string(i) + ".bmp");
    }
    // Number 40 is left out, so B41 and p41.bmp lie past the end of the run and must not appear.
    // Back is not a numbered key and is still read, which puts s.ini|Gone after the forty user
    // buttons.
    section += "Button41=B41\nBitmap41=p41.bmp\nBack=Gone\n";
    DefinitionDisc disc;
    disc.write("s.ini", section + "[B35]\nTitle=Thirty-five\n");
    auto form = LoadForm("s.ini|Scr");
    buttons.push_back("s.ini|Gone");
    EXPECT_EQ(KeysOf(form->Buttons), buttons);
    EXPECT_EQ(form->Buttons.Item("s.ini|B35")->Title(), "Thirty-five");
    std::vector<std::string> read;
    for (const auto& entry : form->Overlays())
        read.push_back(entry.item);
    EXPECT_EQ(read, overlays);
}

TEST(QVFormTest, ButtonFromAnotherFileReadsThatFile) {
    DefinitionDisc disc;
    // Both files have a section Main, so a lookup in the wrong file would show the other title.
    // The bare name Main is completed with the form's own file to s.ini|Main.
    disc.write("s.ini", "[Scr]\nButton0=other.ini|Main\nButton1=Main\n[Main]\nTitle=Own\n");
    disc.write("other.ini", "[Main]\nTitle=Other\nTarget=Back\n");
    auto form = LoadForm("s.ini|Scr");
    ASSERT_EQ(form->Buttons.Count(), 2u);
    EXPECT_EQ(form->Buttons.Item("other.ini|Main")->Title(), "Other");
    EXPECT_EQ(form->Buttons.Item("other.ini|Main")->TargetType(), "BACK");
    EXPECT_EQ(form->Buttons.Item("s.ini|Main")->Title(), "Own");
    EXPECT_EQ(form->Buttons.Item("s.ini|Main")->ButtonType(), "Button");
}

TEST(QVFormTest, KeepsSpecAndBitmapAndReadsTexts) {
    DefinitionDisc disc;
    disc.write("s.ini", "[Scr]\nErrNoExecute=Cannot run %%1\nErrNoPDFView=\n"
                        "DefaultTextTip=Pick one\nDefaultTextTipFont=Arial|9\n");
    QVForm form;
    // The texts are set before Init, which replaces a text when the section has a non-empty value
    // for it and otherwise keeps the one already there.
    form.AcrobatInstallPath = "global install";
    form.AcrobatNotInstalledString = "global missing";
    form.ErrNoExecute = "global exec";
    form.ErrNoPDFView = "global pdf";
    form.Init("s.ini|Scr", "back.bmp", QVGlobals{});
    EXPECT_EQ(form.ScreenPath(), "s.ini|Scr");
    EXPECT_EQ(form.Bitmap(), "back.bmp");
    EXPECT_EQ(form.AcrobatInstallPath, "global install");
    EXPECT_EQ(form.AcrobatNotInstalledString, "global missing");
    EXPECT_EQ(form.ErrNoExecute, "Cannot run %%1");
    EXPECT_EQ(form.ErrNoPDFView, "global pdf"); // present but empty counts as missing
    EXPECT_EQ(form.DefaultTextTip, "Pick one");
    EXPECT_EQ(form.DefaultTextTipFont, "Arial|9");
    form.SetBitmap("other.bmp");
    EXPECT_EQ(form.Bitmap(), "other.bmp");
}

TEST(QVFormTest, StandardButtonsOwnOrGlobalInOrderHelpBackExitURL) {
    QVGlobals globals;
    DefinitionDisc disc;
    disc.write("cfg.ini", "[GBack]\nTarget=Back\n[GExit]\nTarget=Exit\n[GUrl]\nTarget=URL, x\n"
                          "[GHelp]\nTarget=Help\n");
    // Back is present but empty and Help is absent, so both fall back on the globals, while Exit
    // and URL name buttons of the form's own.
    disc.write("s.ini", "[Scr]\nButton0=A\nURL=MyUrl\nExit=other.ini|Quit\nBack=\n"
                        "[A]\nTitle=a\n[MyUrl]\nTitle=u\n");
    // Slot 1 is Back, 2 is Help and 3 is Exit; URL has a separate member. The form adds them as
    // Help, Back, Exit, URL, so slot order is not collection order.
    globals.StdButtons[1] = GlobalButton("cfg.ini|GBack");
    globals.StdButtons[2] = GlobalButton("cfg.ini|GHelp");
    globals.StdButtons[3] = GlobalButton("cfg.ini|GExit");
    globals.StdURLButton = GlobalButton("cfg.ini|GUrl", "RollOver");

    auto form = LoadForm("s.ini|Scr", globals);
    EXPECT_EQ(KeysOf(form->Buttons),
              (std::vector<std::string>{"s.ini|A", "cfg.ini|GHelp", "cfg.ini|GBack",
                                        "other.ini|Quit", "s.ini|MyUrl"}));
    EXPECT_EQ(form->StdHelp(), globals.StdButtons[2]);
    EXPECT_EQ(form->StdBack(), globals.StdButtons[1]);
    EXPECT_NE(form->StdExit(), globals.StdButtons[3]);
    EXPECT_EQ(form->StdExit()->ButtonPath(), "other.ini|Quit");
    EXPECT_EQ(form->StdExit()->ButtonType(), "Button");
    EXPECT_EQ(form->StdURL()->ButtonPath(), "s.ini|MyUrl");
    // MyUrl has the same type as the global URL button, though its section names none.
    EXPECT_EQ(form->StdURL()->ButtonType(), "RollOver");
    for (const auto& button : {form->StdHelp(), form->StdBack(), form->StdExit(), form->StdURL()})
        EXPECT_EQ(button->Owner(), form.get());
    EXPECT_EQ(form->Buttons.Item("s.ini|A")->Owner(), nullptr); // set when displayed
}

TEST(QVFormTest, NoStandardButtonWithoutOwnKeyOrGlobal) {
    DefinitionDisc disc;
    disc.write("s.ini", "[Scr]\nButton0=A\n");
    auto form = LoadForm("s.ini|Scr");
    EXPECT_EQ(KeysOf(form->Buttons), std::vector<std::string>{"s.ini|A"});
    // With neither source the pointer stays null, so code that uses a standard button has to test
    // it first.
    EXPECT_FALSE(form->StdHelp());
    EXPECT_FALSE(form->StdBack());
    EXPECT_FALSE(form->StdExit());
    EXPECT_FALSE(form->StdURL());
}

TEST(QVFormTest, GlobalBackIsOneObjectWhoseOwnerFollowsTheLastScreen) {
    QVGlobals globals;
    DefinitionDisc disc;
    disc.write("cfg.ini", "[GBack]\nTarget=Back\n");
    disc.write("s.ini", "[One]\nButton0=A\n[Two]\nButton0=A\n[Three]\nBack=OwnBack\n");
    globals.StdButtons[1] = GlobalButton("cfg.ini|GBack");
    const auto global = globals.StdButtons[1];

    auto one = LoadForm("s.ini|One", globals);
    EXPECT_EQ(global->Owner(), one.get());
    auto two = LoadForm("s.ini|Two", globals);
    auto three = LoadForm("s.ini|Three", globals);
    EXPECT_EQ(one->StdBack(), global);
    EXPECT_EQ(two->StdBack(), global);
    EXPECT_EQ(one->Buttons.Item("cfg.ini|GBack"), global);
    // The last form to take the global button becomes its owner. Three was loaded later but has
    // its own Back, so it did not claim the shared one. As a result one->StdBack()->Owner() is
    // two, not one.
    EXPECT_EQ(global->Owner(), two.get());
    EXPECT_NE(three->StdBack(), global);
    EXPECT_EQ(three->StdBack()->ButtonPath(), "s.ini|OwnBack");
    EXPECT_EQ(three->StdBack()->Owner(), three.get());
}

TEST(QVFormTest, TwoEntriesForOneButtonAreTheDuplicateKeyError) {
    // The same key arises in four ways: names differing in case, a bare name that resolves to
    // s.ini|A, a user button repeated as Exit, and overlays differing in case.
    const char* sections[] = {
        "[Scr]\nButton0=A\nButton1=a\n",
        "[Scr]\nButton0=A\nButton1=s.ini|A\n",
        "[Scr]\nButton0=Quit\nExit=quit\n",
        "[Scr]\nBitmap0=x.bmp\nBitmap1=X.BMP\n",
    };
    for (const char* section : sections) {
        DefinitionDisc disc;
        disc.write("s.ini", section);
        try {
            LoadForm("s.ini|Scr");
            ADD_FAILURE() << "no error for " << section;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 457) << section;
        }
    }
}

TEST(QVFormTest, UserButtonEqualToGlobalStandardButtonIsADuplicate) {
    QVGlobals globals;
    DefinitionDisc disc;
    // Button0=GBack resolves to s.ini|GBack, which is also the key of the global button. The
    // section has no Back key, so the fallback alone causes the clash.
    disc.write("s.ini", "[Scr]\nButton0=GBack\n[GBack]\nTarget=Back\n");
    globals.StdButtons[1] = GlobalButton("s.ini|GBack");
    try {
        LoadForm("s.ini|Scr", globals);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 457);
    }
}

} // namespace
} // namespace qv
