// The pieces of the watched menu: what the watch tells of a set of files, and which files
// a loaded menu read.
#include "authoring/watch/DefinitionFiles.h"
#include "authoring/watch/WatchedFiles.h"
#include "platform/paths/DosPath.h"
#include "platform/text/TextCase.h"
#include "screens/QVGlobals.h"
#include "services/DiscDiagnostics.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"
#include "support/BmpFile.h"
#include "support/DefinitionDisc.h"
#include "support/ScratchDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(WatchedFilesTest, TellsOfEditsSavesOverAFileAndFilesThatAppear) {
    test::ScratchDir dir;
    // Writes with plain streams in binary mode, so the bytes on the disc are the ones given here,
    // line ends included.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name), std::ios::binary) << text;
    };
    write("qv.ini", "[Global]\r\n");
    write("screens.ini", "[Main]\r\n");
    // The last file does not exist yet. It is watched all the same and counts towards the size of
    // 3.
    const std::vector<std::string> files = {dir.dosFile("qv.ini"), dir.dosFile("screens.ini"),
                                            dir.dosFile("later.ini")};
    WatchedFiles watched;
    watched.Watch(files);
    EXPECT_EQ(watched.size(), 3u);
    EXPECT_FALSE(watched.Changed());

    // The text grows from 10 to 28 bytes, so the edit shows in the length even if both writes get
    // the same time stamp.
    write("qv.ini", "[Global]\r\nFirstScreen=Main\r\n");
    EXPECT_TRUE(watched.Changed());

    // Watching again takes the present state as the new baseline; without it the next true could
    // still come from the edit before.
    watched.Watch(files);
    EXPECT_FALSE(watched.Changed());
    // An editor's save: a new file renamed over the old one.
    write("screens.new", "[Main]\r\nButton0=Run\r\n");
    // The path now names another file, and screens.new itself is not in the watched set, so only
    // the replaced name can give the change away.
    fs::rename(dir.file("screens.new"), dir.file("screens.ini"));
    EXPECT_TRUE(watched.Changed());

    watched.Watch(files);
    EXPECT_FALSE(watched.Changed());
    write("later.ini", "[Later]\r\n");
    EXPECT_TRUE(watched.Changed());

    watched.Watch(files);
    // A file that vanishes counts as a change just like one that appears.
    fs::remove(dir.file("later.ini"));
    EXPECT_TRUE(watched.Changed());
}

constexpr const char* Config = "[Global]\r\n"
                               "FirstScreen=Main\r\n"
                               "ButtonBmp=face.bmp\r\n"
                               "BkgndBitmap=back.bmp\r\n"
                               "ExitButton=ExitBtn\r\n"
                               "[ExitBtn]\r\nTitle=Exit\r\nTarget=EXIT\r\n"
                               "[Main]\r\n"
                               "Button0=buttons.ini|Next\r\n"
                               "Button1=Gone\r\n"
                               "Bitmap0=logo.bmp,10,10\r\n";

TEST(DefinitionFilesTest, TheFilesTheMenuReadOrLookedFor) {
    test::DefinitionDisc disc;
    disc.write("qv.ini", Config);
    // The button Next leads to other.ini, which the test never writes, so the load has to look for
    // a file that is not there.
    disc.write("buttons.ini", "[Next]\r\nTitle=Next\r\nTarget=SCREEN, other.ini|Second\r\n"
                              "[Gone]\r\nTitle=Gone\r\nTarget=SCREEN, Nowhere\r\n");
    for (const char* picture : {"face.bmp", "back.bmp", "logo.bmp"})
        test::WriteBmpFile((disc.folder() / picture).string(), 200, 150,
                           [](int, int) { return ui::Rgb(40, 90, 160); });
    dos::UseDiscFolder(disc.folder().string(), disc.folder().string());
    const std::string config = dos::ToDosPath(disc.folder().string()) + "\\qv.ini";

    // Swallows the problems this disc is bound to raise. It is declared before the form because
    // the form keeps a pointer to it and must be destroyed first.
    struct Ignore : DiscDiagnostics {
        void Report(DiscSeverity, const DiscPlace&, std::string_view, std::string) override {}
    } ignore;
    MainForm form;
    // Set before Form_Load, so problems met while loading already go to it.
    form.Globals().Diagnostics = &ignore;
    StartupSteps steps = ProgramStartupSteps();
    steps.getConfigPath = [&] { return config; };
    ASSERT_TRUE(form.Form_Load(steps));
    std::vector<std::string> files;
    // Reduces each path to its bare name in upper case, so neither the folder nor the spelling in
    // the configuration matters to the comparison.
    for (const std::string& file : DefinitionFiles(form)) {
        const std::string name = file.substr(file.find_last_of('\\') + 1);
        files.push_back(UpperCase(name));
    }
    // Only presence is checked, so further files in the list do no harm. The test writes neither
    // DOLANG.INI nor OTHER.INI; they are expected because the menu looks for them.
    for (const char* expected :
         {"DOLANG.INI", "QV.INI", "BUTTONS.INI", "OTHER.INI", "FACE.BMP", "BACK.BMP", "LOGO.BMP"})
        EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
    // Looked for but not made: the watch tells when the file appears.
    EXPECT_FALSE(disc.exists("other.ini"));
    // The form is closed while the disc folder is still set, and only then is the folder cleared
    // for the tests that follow.
    form.close();
    dos::UseDiscFolder({}, {});
}

} // namespace
} // namespace qv
