/*
 * Loads a small menu from a scratch disc, has its screens drawn to picture files and a storyboard
 * page, and checks the files, the HTML and the reported lines. The first tests take the pieces
 * alone: stems, unique file names and escaping. The PreviewTest fixture then gives each later test
 * a disc folder, an output folder and a list that collects reports. One test loads a form itself
 * and calls PreviewScreens on it; the others call WritePreview with pairs of language and
 * configuration path and look at what it leaves behind. The disc folder has to be set before a
 * menu loads and is cleared after each test.
 */
#include "authoring/preview/PreviewCommand.h"
#include "authoring/preview/PreviewFileNames.h"
#include "authoring/preview/PreviewScreens.h"
#include "authoring/preview/StoryboardPage.h"
#include "platform/paths/DosPath.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Snapshot.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"
#include "support/BmpFile.h"
#include "support/DefinitionDisc.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qv {
namespace {

TEST(PreviewFileNames, StemsOfSpecsKeepOnlyLettersAndDigits) {
    // A stem is the last folder, the file name without its extension and the section, in lower
    // case and joined by hyphens: D:\MENU\SUB\QV.INI|INSTALL loses MENU and gives sub-qv-install.
    // A run of other characters becomes one hyphen, so a/../b ends as a-b. Bytes outside ASCII are
    // dropped, and a spec that leaves nothing falls back to screen.
    const std::pair<const char*, const char*> cases[] = {
        {".\\english\\qv.ini|Main", "english-qv-main"},
        {"qv.ini|Start", "qv-start"},
        {"D:\\MENU\\SUB\\QV.INI|INSTALL", "sub-qv-install"},
        {"/disc/menu.ini|Start", "disc-menu-start"},
        {"qv.ini|a/../b", "qv-a-b"},
        {"..\\..|..", "screen"},
        {"qv.ini|\x01\x7f\xc3\x9c"
         "ber",
         "qv-ber"},
        {"", "screen"},
    };
    for (const auto& [spec, stem] : cases)
        EXPECT_EQ(FileStemForSpec(spec), stem) << spec;
    // A section of 300 letters is cut to exactly the limit, so a long spec cannot make an overlong
    // file name.
    const std::string longStem = FileStemForSpec("qv.ini|" + std::string(300, 'x'));
    EXPECT_EQ(longStem.size(), PreviewFileNames::MaxStemLength);
}

TEST(PreviewFileNames, NamesAreSafeAndUniqueWithoutRegardToCase) {
    // The calls below share this one object and build on each other: each expected number depends
    // on the names taken before it, so their order matters.
    PreviewFileNames names;
    EXPECT_EQ(names.Take("qv-main", "png"), "qv-main.png");
    EXPECT_EQ(names.Take("qv-main", "png"), "qv-main-2.png");
    // On a file system that ignores case this would overwrite qv-main.png. The spelling is kept,
    // but the number goes on to 3 because 2 is taken.
    EXPECT_EQ(names.Take("QV-MAIN", "png"), "QV-MAIN-3.png");
    // The stem itself equals a name handed out two calls earlier, so it needs a suffix of its own.
    EXPECT_EQ(names.Take("qv-main-2", "png"), "qv-main-2-2.png");
    // The extension is part of what must be unique, so the same stem is free again for html.
    EXPECT_EQ(names.Take("qv-main", "html"), "qv-main.html");
    EXPECT_EQ(names.Take("../../etc/passwd", "png"), "etc-passwd.png");
    EXPECT_EQ(names.Take("", "png"), "screen.png");
    // The dot leaves no usable character and falls back to screen, the slash is dropped from the
    // extension, and screen.png was taken by the line above.
    EXPECT_EQ(names.Take(".", "/png"), "screen-2.png");
}

TEST(StoryboardPage, EscapesEveryTextForHtml) {
    // Tab, carriage return and line feed pass unchanged; other control characters become U+FFFD,
    // which is EF BF BD in UTF-8. Some literals are split because a hex escape takes in every hex
    // digit that follows: without the break, the d and e of del would join \x07.
    const std::pair<const char*, const char*> cases[] = {
        {"<img src=x onerror='a()'>", "&lt;img src=x onerror=&#39;a()&#39;&gt;"},
        {"Fish & \"Chips\"", "Fish &amp; &quot;Chips&quot;"},
        {"tab\there\r\nline", "tab\there\r\nline"},
        {"bell\x07"
         "del\x7f",
         "bell\xEF\xBF\xBD"
         "del\xEF\xBF\xBD"},
        {"\xC3\x9C"
         "ber",
         "\xC3\x9C"
         "ber"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(HtmlEscaped(text), escaped) << text;
}

// A small disc: Start leads to A and B, A to C; so depth first reaches them in the order
// Start, A, C, B. Back, Exit and a web link are global; a caption holds markup.
constexpr const char* Config = R"([Global]
FirstScreen=Start
ButtonBmp=face.bmp
BkgndBitmap=back.bmp
BackButton=BackBtn
ExitButton=ExitBtn
URLButton=WebBtn
[BackBtn]
Title=Back
Target=BACK
[ExitBtn]
Title=Exit
Target=EXIT
[WebBtn]
Title=www.example.com
Target=URL, https://www.example.com/
[Start]
Button0=GoA
Button1=GoB
Button2=Run
DefaultTextTip=Pick one
[A]
Button0=GoC
Button1=GoStart
[B]
Button0=Run
[C]
Button0=Run
[GoA]
Title=To A
Target=SCREEN, A
[GoB]
Title=To B
Target=SCREEN, B
[GoC]
Title=To C
Target=SCREEN, C
[GoStart]
Title=Home
Target=SCREEN, Start
[Run]
Title=<b>"Fish & Chips"</b>
Target=APP, run.exe
)";

// Gives each test a fresh disc with the configuration and its two bitmaps, and a separate folder
// for the output. Tests may overwrite qv.ini before they load it, since SetUp only writes the file
// and does not read it.
class PreviewTest : public testing::Test {
protected:
    void SetUp() override {
        // The colour changes with x and y, so a background drawn at a wrong offset gives different
        // pixels, which one flat colour would hide.
        test::WriteBmpFile((disc.folder() / "back.bmp").string(), 400, 300,
                           [](int x, int y) { return ui::Rgb(x % 256, y % 256, 90); });
        test::WriteBmpFile((disc.folder() / "face.bmp").string(), 120, 40,
                           [](int, int) { return ui::Rgb(40, 90, 160); });
        disc.write("qv.ini", Config);
        dos::UseDiscFolder(disc.folder().string(), disc.folder().string());
        configPath = dos::ToDosPath(disc.folder().string()) + "\\qv.ini";
    }
    // The disc folder is set through a free function and is not a member of the fixture, so it has
    // to be cleared here or it would still name this test's folder in the next one.
    void TearDown() override { dos::UseDiscFolder({}, {}); }

    // Loads the configuration as start-up does.
    void Load(MainForm& form) {
        // Starts from the program's own steps and replaces two: the path comes from the fixture,
        // and a start-up error fails the test with its text.
        StartupSteps steps = ProgramStartupSteps();
        steps.getConfigPath = [this] { return configPath; };
        steps.reportStartupError = [](const Error& e, ui::Window&, ui::Window&) {
            FAIL() << e.Description();
        };
        // A failed assertion returns from Load only, and the calling test goes on, so the caller
        // checks for itself that a screen is there.
        ASSERT_TRUE(form.Form_Load(steps));
    }

    ui::Picture Written(const std::string& name) const {
        return ui::LoadPictureFile(dos::ToDosPath(out.file(name)));
    }

    test::DefinitionDisc disc;
    test::ScratchDir out;
    std::string configPath;
    std::vector<std::string> reported;
    // The initialiser reads the path of out, so out has to be declared before output. The callback
    // holds this and appends to reported, so the output must not be used after the fixture is
    // gone.
    PreviewOutput output{
        out.path().string(), {}, [this](const std::string& line) { reported.push_back(line); }};
};

TEST_F(PreviewTest, ShowsEveryScreenOnceDepthFirstAndWritesItsPictures) {
    MainForm form;
    Load(form);
    QVForm* first = form.Globals().CurrentScreen;
    ASSERT_NE(first, nullptr);
    // Taken before the preview runs, as the reference both for the written picture of Start and
    // for the state the window must return to.
    const ui::Picture firstShown = ui::Snapshot(form);

    const std::vector<StoryboardScreen> screens = PreviewScreens(form, output);
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(output.failed);
    std::vector<std::string> specs;
    // Keeps what follows the bar, the section name. Without a bar, find gives npos, the sum wraps
    // to 0 and the whole spec is kept.
    for (const StoryboardScreen& s : screens)
        specs.push_back(s.spec.substr(s.spec.find('|') + 1));
    EXPECT_EQ(specs, (std::vector<std::string>{"Start", "A", "C", "B"}));

    // The window is back on the first screen, as it was, with no history.
    EXPECT_EQ(form.Globals().CurrentScreen, first);
    EXPECT_TRUE(form.Globals().ScreenHistory.IsEmpty());
    EXPECT_TRUE(ui::Snapshot(form).samePixels(firstShown));
    EXPECT_TRUE(Written(screens[0].picture).samePixels(firstShown));

    for (const StoryboardScreen& s : screens) {
        const ui::Picture picture = Written(s.picture);
        ASSERT_FALSE(picture.isNull()) << s.picture;
        EXPECT_EQ(picture.width(), s.width);
        EXPECT_EQ(picture.height(), form.toPixels(form.height()));
        // The page links to an entry by its anchor, and the picture has the same stem, so either
        // can be found from the other.
        EXPECT_EQ(s.anchor + ".png", s.picture);
    }
    // Screens reached by a button show Back; the first screen does not.
    auto place = [&](const StoryboardScreen& s, const std::string& where) {
        // Looks a button up by its place on the screen and returns a copy. When there is none, the
        // test is marked as failed and an empty button is returned, so the checks after it still
        // run.
        for (const StoryboardButton& b : s.buttons)
            if (b.place == where)
                return b;
        ADD_FAILURE() << where << " not on " << s.spec;
        return StoryboardButton{};
    };
    // Nothing comes before the first screen, so Back is hidden there, and a hidden button gets no
    // look picture.
    EXPECT_FALSE(place(screens[0], "Back").shown);
    EXPECT_TRUE(place(screens[0], "Back").lookPicture.empty());
    EXPECT_TRUE(place(screens[1], "Back").shown);
    EXPECT_EQ(place(screens[1], "Back").look, "pressed");
    EXPECT_FALSE(Written(place(screens[1], "Back").lookPicture).isNull());
    EXPECT_EQ(place(screens[0], "URL").look, "rollover");
    // SCREEN buttons link to the entries of their screens.
    EXPECT_EQ(place(screens[0], "User button 1").targetAnchor, screens[1].anchor);
    // The screens come in the order Start, A, C, B, so B is at index 3 although its button is the
    // second on Start.
    EXPECT_EQ(place(screens[0], "User button 2").targetAnchor, screens[3].anchor);
    // Home on A leads back to Start and links to the entry Start already has; the circle adds no
    // second entry.
    EXPECT_EQ(place(screens[1], "User button 2").targetAnchor, screens[0].anchor);
    // The third button starts a program, so there is no screen entry to link to.
    EXPECT_TRUE(place(screens[0], "User button 3").targetAnchor.empty());

    // The pressed and rollover pictures are the faces in those looks.
    QVButton& toA = *first->Buttons.Item(first->Buttons.begin()->key);
    // These live snapshots can be compared with the files only because the preview left the form
    // on its first screen with the buttons at rest.
    const ui::Picture up = ui::Snapshot(*toA.Button());
    toA.Mouse_Down();
    const ui::Picture pressed = ui::Snapshot(*toA.Button());
    toA.Mouse_Up();
    // Makes the next comparison mean something: if pressing changed nothing, a file that showed
    // the button at rest would pass as well.
    EXPECT_FALSE(pressed.samePixels(up));
    EXPECT_TRUE(Written(place(screens[0], "User button 1").lookPicture).samePixels(pressed));

    QVButton& web = *form.Globals().StdURLButton;
    const ui::Picture plain = ui::Snapshot(form.URLButton);
    web.Mouse_Move(true);
    const ui::Picture rolled = ui::Snapshot(form.URLButton);
    web.Mouse_Move(false);
    // As with the pressed face, the rollover must differ from the plain look before the written
    // picture can prove anything.
    EXPECT_FALSE(rolled.samePixels(plain));
    EXPECT_TRUE(Written(place(screens[0], "URL").lookPicture).samePixels(rolled));
}

TEST_F(PreviewTest, PageShowsEveryScreenAndGoesOnAfterABrokenConfiguration) {
    const std::string broken = dos::ToDosPath(disc.folder().string()) + "\\missing.ini";
    // The broken configuration comes first, so the good one is drawn only if the preview goes on
    // after a failure. Two languages name the same path, to test that they are merged into one
    // entry.
    const bool ok =
        WritePreview({{"GERMAN", broken}, {"USENGLISH", configPath}, {"DEFAULT", configPath}},
                     out.path().string(), output.report);
    EXPECT_FALSE(ok);
    // The configuration that cannot be drawn, in the check's words, and the check's summary.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].find(broken + ": could not be drawn"), std::string::npos) << reported[0];
    EXPECT_NE(reported[0].find("(1002)"), std::string::npos) << reported[0];
    EXPECT_NE(reported[1].find("the disc check finds 1 fatal problem"), std::string::npos)
        << reported[1];

    const std::string page = out.read("index.html");
    ASSERT_FALSE(page.empty());
    // With a start position of 0, rfind can match only at the very beginning, so this checks the
    // prefix.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("could not be drawn"), std::string::npos);
    EXPECT_NE(page.find("USENGLISH, DEFAULT"), std::string::npos);
    // The configuration chosen by two languages is shown once.
    const std::string heading = "Configuration <code>" + configPath + "</code>";
    EXPECT_NE(page.find(heading), std::string::npos);
    // The first and the last occurrence are at the same place, so the heading is there exactly
    // once.
    EXPECT_EQ(page.find(heading), page.rfind(heading));
    EXPECT_NE(page.find("&lt;b&gt;&quot;Fish &amp; Chips&quot;&lt;/b&gt;"), std::string::npos);
    // The caption of Run holds markup. Finding its escaped form is not enough, as a second, raw
    // copy elsewhere on the page would still be read as HTML.
    EXPECT_EQ(page.find("<b>\"Fish"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("Goes back to the screen the user came from"), std::string::npos);
    EXPECT_NE(page.find("Closes the menu"), std::string::npos);

    // Each picture is a file beside the page, each link names an entry of the page, and
    // each of the four screens has its entry with its picture.
    const std::regex src("src=\"([^\"]*)\"");
    int pictures = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), src);
         it != std::sregex_iterator(); ++it, ++pictures) {
        const std::string name = (*it)[1];
        // A name without a slash is resolved beside the page, so the output folder can be moved as
        // a whole.
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_FALSE(Written(name).isNull()) << name;
    }
    std::set<std::string> ids;
    const std::regex id("id=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator();
         ++it)
        ids.insert((*it)[1]);
    const std::regex href("href=\"#([^\"]*)\"");
    int links = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), href);
         it != std::sregex_iterator(); ++it, ++links)
        EXPECT_TRUE(ids.contains((*it)[1])) << (*it)[1];
    // Four screens give four ids. On this page nothing else carries one, and the loop below relies
    // on that when it expects a picture for each.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_GT(links, 4);
    for (const std::string& anchor : ids)
        EXPECT_NE(page.find("src=\"" + anchor + ".png\""), std::string::npos) << anchor;
    EXPECT_GT(pictures, 4);
}

// The small disc with the usual mistakes: a button that leads to a missing screen, a screen
// whose picture offset cannot be shown, and a batch file with a remark, a program that is
// not there and a line without a comma; tips and tool tips on the buttons.
std::string BrokenConfig() {
    // Works on a copy of Config and changes it by text replacement. If a passage is no longer
    // found, the expectation names it and std::string::replace then throws on npos, so the test
    // cannot go on with an unbroken disc.
    std::string config = Config;
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = config.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        config.replace(at, from.size(), to);
    };
    replace("Button2=Run\n", "Button2=Run\nButton3=GoGone\nButton4=Steps\n");
    // The section header is part of the searched text because Button0=Run also stands under [C];
    // the header makes sure that B gets the bad offset.
    replace("[B]\nButton0=Run\n", "[B]\nButton0=Run\nBitmap0=face.bmp,99999,0\n");
    replace("[GoA]\nTitle=To A\n",
            "[GoA]\nTitle=To A\nToolTip=Go to A\nTextToolTip=The A screen\n");
    config += "[GoGone]\nTitle=Nowhere\nTarget=SCREEN, Gone\n"
              "[Steps]\nTitle=Steps\nTarget=BATCH, steps.bat\n";
    return config;
}

TEST_F(PreviewTest, ABrokenLinkLosesOnlyWhatItNamesAndEachProblemIsShownWhereItIs) {
    // Replaces the qv.ini that SetUp wrote; nothing has read it yet.
    disc.write("qv.ini", BrokenConfig());
    disc.write("steps.bat", "; first, the notes\r\nAPP, gone.sh\r\nno comma here\r\n");
    // Run points at this file, so gone.sh is the one program that is missing from the disc.
    disc.write("run.exe", "#!/bin/sh\n");
    const bool ok = WritePreview({{"DEFAULT", configPath}}, out.path().string(), output.report);
    EXPECT_FALSE(ok); // the missing screen would stop the menu
    const std::string page = out.read("index.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("could not be drawn"), std::string::npos) << reported.front();
    EXPECT_EQ(page.find("Duplicate find screen definition"), std::string::npos);

    // Every screen that loads has its entry; B, which cannot be shown, has no picture.
    for (const char* screen : {"qv-start", "qv-a", "qv-c"})
        EXPECT_NE(page.find("src=\"" + std::string(screen) + ".png\""), std::string::npos)
            << screen;
    // B loads but cannot be shown, so its entry and id must stay, as the link from Start needs
    // them, while the picture is left out.
    EXPECT_NE(page.find("id=\"qv-b\""), std::string::npos);
    EXPECT_EQ(page.find("src=\"qv-b.png\""), std::string::npos);
    EXPECT_NE(page.find("This screen cannot be shown"), std::string::npos);

    // The problems in the check's words, beside what they concern.
    auto rowOf = [&](const std::string& caption) {
        // Finds the cell with the caption, goes back to the nearest row start and on to the row
        // end. Searching only this slice proves that a message stands beside its button and not
        // just somewhere on the page.
        const auto at = page.find("<td>" + caption + "</td>");
        EXPECT_NE(at, std::string::npos) << caption;
        const auto begin = page.rfind("<tr>", at);
        return page.substr(begin, page.find("</tr>", at) - begin);
    };
    const std::string nowhere = rowOf("Nowhere");
    EXPECT_NE(nowhere.find("fatal"), std::string::npos) << nowhere;
    EXPECT_NE(nowhere.find("screen section [GONE] is missing or empty"), std::string::npos)
        << nowhere;
    EXPECT_NE(nowhere.find("which is not there"), std::string::npos) << nowhere;
    // Cuts out the section of B in the same way, so the message about the offset has to stand in
    // the entry of the screen it concerns.
    const auto screenB = page.find("id=\"qv-b\"");
    const std::string entryB = page.substr(screenB, page.find("</section>", screenB) - screenB);
    EXPECT_NE(entryB.find("x &#39;99999&#39; is out of range"), std::string::npos) << entryB;

    // Tips and tool tips, the map and the batch file's lines with what each does.
    const std::string toA = rowOf("To A");
    EXPECT_NE(toA.find("<td>Go to A</td><td>The A screen</td>"), std::string::npos) << toA;
    EXPECT_NE(page.find("Map of the screens"), std::string::npos);
    // The map keeps the button that leads nowhere and marks its target as an error instead of
    // leaving the link out.
    EXPECT_NE(page.find("&ldquo;Nowhere&rdquo; &rarr; <span class=\"error\">"), std::string::npos);
    const auto batch = page.find("Batch file <code>STEPS.BAT</code>");
    ASSERT_NE(batch, std::string::npos);
    const std::string lines = page.substr(batch, page.find("</section>", batch) - batch);
    EXPECT_NE(lines.find("A remark"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Skipped: the line has no comma"), std::string::npos) << lines;
    // Narrows the slice once more, from the batch file to the row of this line, because the other
    // two lines have rows of their own.
    const auto program = lines.find("APP, gone.sh");
    ASSERT_NE(program, std::string::npos) << lines;
    const std::string programRow = lines.substr(program, lines.find("</tr>", program) - program);
    EXPECT_NE(programRow.find("Starts the program"), std::string::npos) << programRow;
    EXPECT_NE(programRow.find("program &#39;gone.sh&#39; is not on the disc"), std::string::npos)
        << programRow;
    EXPECT_NE(rowOf("Steps").find("href=\"#batch-steps-bat\""), std::string::npos);
    // Looking for the screen Gone must not leave a file of that name on the disc.
    EXPECT_FALSE(disc.exists("GONE.INI"));
}

TEST_F(PreviewTest, LinksPlantedAtTheNamesItWritesAreReplacedNotFollowed) {
    // Files elsewhere, and links to them at the page's name and at a picture's name that
    // anyone can foresee.
    test::ScratchDir elsewhere;
    for (const char* name : {"page", "picture"}) {
        elsewhere.write(name, "precious");
        ::chmod(elsewhere.file(name).c_str(), 0640);
    }
    std::filesystem::create_symlink(elsewhere.file("page"), out.file("index.html"));
    // Built from the same spec that the preview uses for the first screen, so the link lies
    // exactly where its picture will be written.
    const std::string picture = FileStemForSpec(configPath + "|Start") + ".png";
    std::filesystem::create_symlink(elsewhere.file("picture"), out.file(picture));
    WritePreview({{"DEFAULT", configPath}}, out.path().string(), output.report);
    // Other reports are allowed here; only a failure to write would mean that the links got in the
    // way.
    for (const std::string& line : reported)
        EXPECT_EQ(line.find("cannot write"), std::string::npos) << line;
    for (const char* name : {"page", "picture"}) {
        // Text and rights are both checked, since a write through the link would change the first
        // and a change of mode the second.
        EXPECT_EQ(elsewhere.read(name), "precious") << name;
        struct stat info {};
        ASSERT_EQ(::stat(elsewhere.file(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u) << name;
    }
    for (const std::string& name : {std::string("index.html"), picture}) {
        // Here symlink_status looks at the entry itself. A plain status would follow a link that
        // was still there and report the regular file behind it.
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(out.file(name))))
            << name;
        struct stat info {};
        ASSERT_EQ(::stat(out.file(name).c_str(), &info), 0);
        // New files with the rights of new files, not those of the file the link named.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // The mask can be read only by setting it, so the two calls above set it to 0 and put it
        // back at once. With a mask of 022 the result is 0666 & ~022 = 0644, which differs from
        // the 0640 of the linked files.
        EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask) << name;
    }
    EXPECT_EQ(out.read("index.html").rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_FALSE(Written(picture).isNull());
}

TEST_F(PreviewTest, ReportedLinesCarryNoControlCharacter) {
    // A language map may name any text as a configuration file.
    const std::string broken = "\x1b[2J\x1b]0;title\x07missing.ini";
    // The file does not exist, so its name has to turn up in a report, and that is the text under
    // test.
    EXPECT_FALSE(WritePreview({{"DEFAULT", broken}}, out.path().string(), output.report));
    ASSERT_FALSE(reported.empty());
    bool named = false;
    for (const std::string& line : reported) {
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x07'), std::string::npos) << line;
        named =
            named || line.find("\\u001b[2J\\u001b]0;title\\u0007missing.ini") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

} // namespace
} // namespace qv
