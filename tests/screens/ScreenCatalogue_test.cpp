/*
 * Checks how a catalogue loads a start screen and then the screens its buttons lead to. Load runs
 * a ScreenCatalogue over the collection and globals in a Loaded, which outlives the catalogue, so
 * a test can look at the screens after a success or an error. Screens are added in the order they
 * are first reached, and a screen already in the collection is not loaded again, which is what
 * ends loops between screens. Keys keep the start spec as written, while the part that comes from
 * a button's target is in upper case.
 */
#include "platform/base/Error.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenCatalogue.h"
#include "support/CollectionKeys.h"
#include "support/DefinitionDisc.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv {
namespace {

using test::DefinitionDisc;
using test::KeysOf;

// The state that a load fills in. It is passed by reference, so the screens loaded before an error
// can still be checked afterwards.
struct Loaded {
    QVGlobals globals;
    ScreenCollection screens;
    int eventPasses{0};
};

// Loads from a start spec; the error, when one is raised, goes to `error`.
void Load(Loaded& loaded, const std::string& start, Error* error = nullptr) {
    // These are the texts and the bitmap that a new screen starts with;
    // NewScreensStartFromTheGlobalTexts expects the same values.
    ScreenDefaults defaults{"install", "not installed", "no execute", "no pdf", "bk.bmp"};
    ScreenCatalogue catalogue(loaded.screens, loaded.globals, defaults,
                              [&] { ++loaded.eventPasses; });
    try {
        catalogue.LoadScreen(start);
        if (error)
            ADD_FAILURE() << "no error loading " << start;
    } catch (const Error& e) {
        // Without an error pointer the caller expects success, so the error is thrown on and fails
        // the test.
        if (!error)
            throw;
        *error = e;
    }
}

TEST(ScreenCatalogueTest, LoadsDepthFirstInButtonOrder) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::string> order;
    };
    // In the subtree case A leads to S1, S1 to S3, and S3 to S2 through the shared button T2. S2
    // is therefore loaded from S3, and when A's own T2 is followed later it finds S2 already
    // there. A target without a file stays in the file of its screen, so B becomes m.ini|B. With
    // APP, SCREEN the first word is the kind, so no screen is loaded.
    const Case cases[] = {
        {"screens leading to each other",
         "[A]\nButton0=ToB\n[ToB]\nTarget=SCREEN, B\n[B]\nButton0=ToA\n[ToA]\nTarget=SCREEN, A\n",
         {"m.ini|A", "m.ini|B"}},
        {"whole subtree of the first link before the second",
         "[A]\nButton0=T1\nButton1=T2\n[T1]\nTarget=SCREEN,S1\n[T2]\nTarget=SCREEN,S2\n"
         "[S1]\nButton0=T3\n[T3]\nTarget=SCREEN,S3\n[S2]\nTitle=x\n[S3]\nButton0=T2\n",
         {"m.ini|A", "m.ini|S1", "m.ini|S3", "m.ini|S2"}},
        {"standard buttons followed after user buttons",
         "[A]\nButton0=T1\nBack=T2\n[T1]\nTarget=SCREEN,S1\n[T2]\nTarget=SCREEN,S2\n"
         "[S1]\nTitle=x\n[S2]\nTitle=y\n",
         {"m.ini|A", "m.ini|S1", "m.ini|S2"}},
        {"other kinds not followed",
         "[A]\nButton0=T1\nButton1=T2\n[T1]\nTarget=APP, SCREEN\n[T2]\nTarget=Install\n",
         {"m.ini|A"}},
        {"a screen in another file",
         "[A]\nButton0=T1\n[T1]\nTarget=SCREEN, sub\\o.ini|Far\n",
         {"m.ini|A", "SUB\\O.INI|FAR"}},
    };
    for (const Case& c : cases) {
        DefinitionDisc disc;
        disc.write("m.ini", c.file);
        disc.write("sub/o.ini", "[Far]\nTitle=far\n");
        Loaded loaded;
        Load(loaded, "m.ini|A");
        EXPECT_EQ(KeysOf(loaded.screens), c.order) << c.name;
    }
}

TEST(ScreenCatalogueTest, NewScreensStartFromTheGlobalTexts) {
    DefinitionDisc disc;
    disc.write("m.ini", "[A]\nErrNoExecute=own\n");
    Loaded loaded;
    Load(loaded, "m.ini|A");
    const QVForm& screen = *loaded.screens.item("m.ini|A");
    EXPECT_EQ(screen.ScreenPath(), "m.ini|A");
    EXPECT_EQ(screen.Bitmap(), "bk.bmp");
    EXPECT_EQ(screen.AcrobatInstallPath, "install");
    EXPECT_EQ(screen.AcrobatNotInstalledString, "not installed");
    EXPECT_EQ(screen.ErrNoExecute, "own");
    EXPECT_EQ(screen.ErrNoPDFView, "no pdf");
}

TEST(ScreenCatalogueTest, SpecsAreComparedWithoutRegardToCaseOnly) {
    DefinitionDisc disc;
    disc.write("main.ini", "[Start]\nButton0=Same\nButton1=Dot\n"
                           "[Same]\nTarget=SCREEN, main.ini|Start\n"
                           "[Dot]\nTarget=SCREEN, .\\main.ini|Start\n");
    Loaded loaded;
    Load(loaded, "main.ini|Start");
    EXPECT_EQ(KeysOf(loaded.screens),
              (std::vector<std::string>{"main.ini|Start", ".\\MAIN.INI|START"}));
    // Every visit processes events once, also the visits that find a loaded screen.
    EXPECT_EQ(loaded.eventPasses, 5);
}

TEST(ScreenCatalogueTest, SharedGlobalButtonIsFollowedOnce) {
    DefinitionDisc disc;
    disc.write("cfg.ini", "[Home]\nTarget=SCREEN, m.ini|Home\n");
    disc.write("m.ini", "[A]\nButton0=T\n[T]\nTarget=SCREEN,B\n[B]\nTitle=b\n[Home]\nTitle=h\n");
    Loaded loaded;
    QVGlobals& globals = loaded.globals;
    // The Exit button is set up before the load, because the forms take it from the globals as
    // they are initialised.
    globals.StdButtons[3] = std::make_shared<QVButton>();
    globals.StdButtons[3]->Init("cfg.ini|Home", "Button", globals);
    Load(loaded, "m.ini|A");
    EXPECT_EQ(KeysOf(loaded.screens),
              (std::vector<std::string>{"m.ini|A", "m.ini|B", "M.INI|HOME"}));
    EXPECT_EQ(loaded.screens.item("m.ini|b")->StdExit(), globals.StdButtons[3]);
    // Home was the last screen to take the shared button, so it is the owner, although A and B
    // hold the same object.
    EXPECT_EQ(globals.StdButtons[3]->Owner(), loaded.screens.item("m.ini|home").get());
}

TEST(ScreenCatalogueTest, BrokenLinksAreReportedWithTheirTexts) {
    struct Case {
        const char* name;
        const char* start;
        int number;
        const char* description;
        std::vector<std::string> loadedBefore;
    };
    // Loading stops at the first broken link. In the first case Deep is loaded and its link to
    // Nowhere fails, so Later, the second link of A, is not reached. A section without entries
    // gives the same error as a missing one. In the duplicate case Dup fails while it is being
    // initialised and is not in the collection, but C, loaded before it, stays.
    const Case cases[] = {
        {"missing section on a screen nobody opens",
         "m.ini|A",
         1000,
         "Duplicate find screen definition.\r\n <m.ini : NOWHERE>",
         {"m.ini|A", "m.ini|DEEP"}},
        {"missing file", "m.ini|B", 1001, "Unable to find screen file <GONE.INI>", {"m.ini|B"}},
        {"empty section",
         "m.ini|Empty",
         1000,
         "Duplicate find screen definition.\r\n <m.ini : Empty>",
         {}},
        {"missing start file", "none.ini|A", 1001, "Unable to find screen file <none.ini>", {}},
        {"empty first screen",
         "m.ini|",
         1000,
         "Duplicate find screen definition.\r\n <m.ini : >",
         {}},
        {"duplicate button on a linked screen",
         "m.ini|C",
         457,
         "This key is already associated with an element of this collection",
         {"m.ini|C"}},
    };
    for (const Case& c : cases) {
        DefinitionDisc disc;
        disc.write("m.ini", "[A]\nButton0=ToDeep\nButton1=ToLater\n[ToDeep]\nTarget=SCREEN,Deep\n"
                            "[ToLater]\nTarget=SCREEN,Later\n[Later]\nTitle=x\n"
                            "[Deep]\nButton0=Bad\n[Bad]\nTarget=SCREEN,Nowhere\n"
                            "[B]\nButton0=Gone\n[Gone]\nTarget=SCREEN,gone.ini|X\n"
                            "[Empty]\n[C]\nButton0=ToDup\n[ToDup]\nTarget=SCREEN,Dup\n"
                            "[Dup]\nButton0=X\nButton1=X\n");
        Loaded loaded;
        Error error{0, ""};
        Load(loaded, c.start, &error);
        EXPECT_EQ(error.number(), c.number) << c.name;
        EXPECT_EQ(error.description(), c.description) << c.name;
        EXPECT_EQ(error.source(), "") << c.name;
        EXPECT_EQ(KeysOf(loaded.screens), c.loadedBefore) << c.name;
        // Looking for a missing file must not create it.
        EXPECT_FALSE(disc.exists("gone.ini")) << c.name;
    }
}

TEST(ScreenCatalogueTest, ChainOf100000ScreensLoadsWithoutDeepRecursion) {
    // Upper-case file names, as the targets name them, so that each lookup is exact.
    DefinitionDisc disc;
    constexpr int Screens = 100000;
    constexpr int PerFile = 10;
    for (int f = 0; f < Screens / PerFile; ++f) {
        std::string text;
        for (int i = f * PerFile; i < (f + 1) * PerFile; ++i) {
            // The last screen leads back to S0, so the chain is a ring that ends at a screen
            // already loaded. Inside it, screen 9 in C0.INI has the target c1.ini|S10, since 10 /
            // PerFile is 1. One nested call per screen would go 100000 levels deep here.
            const int next = i + 1 < Screens ? i + 1 : 0;
            text += "[S" + std::to_string(i) + "]\nButton0=Go" + std::to_string(i) + "\n[Go" +
                    std::to_string(i) + "]\nTarget=SCREEN, c" + std::to_string(next / PerFile) +
                    ".ini|S" + std::to_string(next) + "\n";
        }
        disc.write("C" + std::to_string(f) + ".INI", text);
    }
    Loaded loaded;
    Load(loaded, "C0.INI|S0");
    // This has to be an ASSERT, because the lines after it read the first, second and last entries
    // and need them to exist.
    ASSERT_EQ(loaded.screens.count(), static_cast<std::size_t>(Screens));
    EXPECT_EQ(loaded.screens.begin()->key, "C0.INI|S0");
    EXPECT_EQ(std::next(loaded.screens.begin())->key, "C0.INI|S1");
    EXPECT_EQ(std::prev(loaded.screens.end())->key, "C9999.INI|S99999");
}

} // namespace
} // namespace qv
