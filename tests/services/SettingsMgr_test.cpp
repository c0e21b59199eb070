/*
 * Checks that a SettingsMgr reads and writes the same way through its different routes, over an
 * INI file in a scratch folder and over a registry whose database file is named by an environment
 * variable. Most tests lay out the stored values, bind the store with SetPath, call it, and then
 * look at the outcome through the store again or in the raw file text. ExpectReaderReadsAsGetStr
 * serves both back ends and takes GetStr as the reference. Many INI tests rewrite the file under a
 * store that is already bound, because a read has to reflect the file as it is at that moment.
 */
#include "platform/base/Error.h"
#include "services/SettingsMgr.h"
#include "support/CurrentDirectory.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using SettingsMgrConst::SM_INI;
using SettingsMgrConst::SM_REGISTRY;

// The file is written before the store is bound, so SetPath finds it instead of creating an empty
// one. Tests that need other content overwrite the same file and need not bind again.
class SettingsMgrIni : public testing::Test {
protected:
    void SetUp() override {
        // Long is 300 characters, beyond the 255 that GetStr returns. Yes1 to YesNo are spellings
        // for GetYesNo. YesNo has to stay the last key, because the test of the Put methods looks
        // for its new key right behind it.
        dir.write("qv.ini",
                  "[Global]\r\nFirstScreen=Main\r\nEmpty=\r\nLong=" + std::string(300, 'x') +
                      "\r\nYes1=yes\r\nYes2=YES\r\nY=Y\r\nOne=1\r\nTrue=TRUE\r\nYesNo=YESNO\r\n");
        store.SetPath(SM_INI, dir.dosFile("qv.ini"));
    }
    // Declared before the store, so it is destroyed after it and the folder outlives its user.
    test::ScratchDir dir;
    SettingsMgr store;
};

TEST_F(SettingsMgrIni, GetStrGivesTheValueOrTheDefault) {
    // Section and item names match in any case; the file spells them Global and FirstScreen.
    EXPECT_EQ(store.GetStr("global", "firstscreen"), "Main");
    // An item that is present but empty yields to the default, just like a missing one.
    EXPECT_EQ(store.GetStr("Global", "Empty", "dflt"), "dflt");
    EXPECT_EQ(store.GetStr("Global", "Empty"), "");
    EXPECT_EQ(store.GetStr("Global", "Missing", "dflt"), "dflt");
    EXPECT_EQ(store.GetStr("Missing", "FirstScreen", "dflt"), "dflt");
    // A value is cut to its first 255 characters: 300 go in, 255 come out.
    EXPECT_EQ(store.GetStr("Global", "Long"), std::string(255, 'x'));
    EXPECT_EQ(store.Path(), dir.dosFile("qv.ini"));
    EXPECT_EQ(store.Mode(), SM_INI);
}

// A section reader gives, item by item and several at once, what GetStr gives.
void ExpectReaderReadsAsGetStr(const SettingsMgr& store, std::string_view section) {
    // The items cover another spelling of the key, an empty value, one that is too long, one with
    // blanks, an absent one and a key that occurs twice. An item the caller did not store simply
    // counts as one more absent item.
    const std::vector<std::string_view> items = {"FirstScreen", "empty", "Long", "Quoted",
                                                 "Missing",     "Y",     "Dup"};
    // The padded default shows whether each route treats the blanks of a default alike. The last
    // entry is a view with a null data pointer, which compares equal to "" but is not the same
    // input.
    const std::vector<std::string_view> defaults = {"", "dflt", "  pad  ", std::string_view()};
    // A reader of the section itself, and one of it from a run that began at another.
    const SettingsMgr::SectionReader own = store.ReadSection(section);
    const SettingsMgr::SectionReader other = store.ReadSection("Other");
    // Neither caller stores a section named Other, so this also covers a run that begins at a
    // section which does not exist.
    const SettingsMgr::SectionReader sibling = other.Sibling(section);
    for (const SettingsMgr::SectionReader* reader : {&own, &sibling}) {
        const std::vector<std::optional<std::string>> read = reader->GetStrs(items);
        ASSERT_EQ(read.size(), items.size());
        // Built once and used for both view calls; slot i of each result belongs to items[i].
        const IniKeyNames names(items);
        std::vector<std::optional<std::string_view>> views(items.size());
        // The views own no characters. This object is handed to both view calls and stays in scope
        // until the last comparison of the pass.
        IniDocument::DecodedTexts kept;
        reader->GetStrViews(names, views, kept);
        std::vector<std::optional<std::string_view>> viewsOf(items.size());
        other.GetStrViewsOf(section, names, viewsOf, kept);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // An item without a value becomes the empty text here, which is what GetStr gives when
            // no default is passed.
            EXPECT_EQ(read[i].value_or(""), store.GetStr(section, items[i])) << items[i];
            EXPECT_EQ(views[i], read[i]) << items[i];
            EXPECT_EQ(viewsOf[i], read[i]) << items[i];
            for (const std::string_view d : defaults) {
                // The expectation comes from GetStr and not from a literal, so the same loop fits
                // both back ends, whatever they store.
                const std::string expected = store.GetStr(section, items[i], d);
                EXPECT_EQ(reader->GetStr(items[i], d), expected) << items[i] << "|" << d;
                // The default is applied after the read, to a value fetched without one, so a
                // single read can serve callers with different defaults.
                EXPECT_EQ(SettingsMgr::SectionReader::WithDefault(read[i], d), expected)
                    << items[i] << "|" << d;
                EXPECT_EQ(SettingsMgr::SectionReader::WithDefaultView(views[i], d), expected)
                    << items[i] << "|" << d;
            }
        }
        SectionList entries(1);
        // Has to start at 0: for a registry key that does not exist, GetSection leaves the count
        // as it was.
        int count = 0;
        store.GetSection(section, entries, &count);
        EXPECT_EQ(reader->HasEntries(), count > 0) << section;
    }
}

TEST_F(SettingsMgrIni, ASectionReaderReadsAsGetStr) {
    // The content adds a value with blanks inside quotes and a key repeated in another case. What
    // these read as is not spelled out; the test only demands that all routes agree with GetStr.
    dir.write("qv.ini", "[Global]\r\nFirstScreen=Main\r\nEmpty=\r\nLong=" + std::string(300, 'x') +
                            "\r\nQuoted=\" v \"\r\nY=Y\r\nDup=1\r\n"
                            "dup=2\r\n");
    // The absent section makes every item fall back to its default and makes HasEntries false.
    for (const char* section : {"global", "Missing"})
        ExpectReaderReadsAsGetStr(store, section);
    // Reads through a reader, and through readers of the same run, see the file as it was
    // when the run began; a new reader sees it as it is now.
    const SettingsMgr::SectionReader before = store.ReadSection("Global");
    // The section New exists only in this second content, so finding it through the older reader
    // would show that the run had picked up the later file.
    dir.write("qv.ini", "[Global]\r\nFirstScreen=Other\r\n[New]\r\nk=v\r\n");
    EXPECT_EQ(before.GetStr("FirstScreen"), "Main");
    EXPECT_EQ(before.Sibling("New").GetStr("k", "none"), "none");
    EXPECT_EQ(store.ReadSection("Global").GetStr("FirstScreen"), "Other");
    EXPECT_EQ(store.ReadSection("Global").Sibling("New").GetStr("k"), "v");
}

TEST_F(SettingsMgrIni, GetYesNoIsTrueOnlyForYes) {
    struct Case {
        const char* item;
        // Used when the item is missing or empty, and then judged by the same rule as a stored
        // value: "Yes" gives true, "no" and "" give false.
        const char* def;
        bool expected;
    };
    // Only the whole word yes, in any case, is true; Y, 1, TRUE and YESNO are not. Empty with the
    // default "yes" is true, because an empty value gives way to the default as it does in GetStr.
    const Case cases[] = {
        {"Yes1", "", true},       {"Yes2", "", true},     {"Y", "", false},
        {"One", "", false},       {"True", "", false},    {"YesNo", "", false},
        {"Missing", "Yes", true}, {"Missing", "", false}, {"Empty", "yes", true},
        {"Missing", "no", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.GetYesNo("Global", c.item, c.def), c.expected) << c.item << "/" << c.def;
}

TEST_F(SettingsMgrIni, PutWritesTheFileAndIsSeenAtOnce) {
    // The flag is stored as the upper-case words NO and YES, which GetStr then gives back as plain
    // text.
    store.PutYesNo("Global", "Flag", false);
    EXPECT_EQ(store.GetStr("Global", "Flag"), "NO");
    store.PutYesNo("Global", "Flag", true);
    EXPECT_EQ(store.GetStr("Global", "Flag"), "YES");
    store.PutStr("New", "Key", "v");
    EXPECT_EQ(store.GetStr("new", "key"), "v");
    // Checks the raw bytes: the second PutYesNo replaced the line instead of adding one, a new key
    // goes behind the last key of its section, and a new section goes behind that. Lines end in CR
    // LF.
    EXPECT_NE(dir.read("qv.ini").find("YesNo=YESNO\r\nFlag=YES\r\n[New]\r\nKey=v\r\n"),
              std::string::npos);
}

TEST_F(SettingsMgrIni, ChangesByOthersBetweenTwoCallsAreSeen) {
    // Written in place within one second, keeping the size: the stamps need not move.
    for (const char* value : {"Menu1", "Menu2", "Menu3", "Menu1"}) {
        // All values are five characters long, so comparing sizes and times alone could give back
        // the previous one. Menu1 recurs at the end to cover a return to earlier content.
        dir.write("qv.ini", std::string("[Global]\r\nFirstScreen=") + value + "\r\n");
        EXPECT_EQ(store.GetStr("Global", "FirstScreen"), value);
    }
    // Replaced by rename, removed, and made again.
    dir.write("qv.new", "[Global]\r\nFirstScreen=Other\r\n");
    // The rename puts a different file under the same name; a store that kept the first file open
    // would go on reading the old content.
    std::filesystem::rename(dir.file("qv.new"), dir.file("qv.ini"));
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "Other");
    std::filesystem::remove(dir.file("qv.ini"));
    // The binding survives the loss of the file: reads give the default until the file is back,
    // with no new SetPath in between.
    EXPECT_EQ(store.GetStr("Global", "FirstScreen", "gone"), "gone");
    dir.write("qv.ini", "[Global]\r\nFirstScreen=Back\r\n");
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "Back");
    // The section read before now comes second: it is looked for again in the new file.
    dir.write("qv.ini", "[Other]\r\nFirstScreen=Wrong\r\n[Global]\r\nFirstScreen=Moved\r\n");
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "Moved");
    EXPECT_EQ(store.GetStr("Other", "FirstScreen"), "Wrong");
    // Reading Global, Other and Global again makes the store switch sections, so a place
    // remembered for one section must not answer for the other.
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "Moved");
}

TEST(SettingsMgrRelativePath, FollowsTheCurrentDirectory) {
    // The current directory belongs to the whole process, so later tests would inherit the change
    // if it were not put back.
    const test::ScopedCurrentDirectory restore;
    test::ScratchDir first, second;
    first.write("qv.ini", "[Global]\r\nFirstScreen=First\r\n");
    // The name is in upper case while the store is bound to "qv.ini", so the lookup has to find
    // the file in another case as well.
    second.write("QV.INI", "[Global]\r\nFirstScreen=Second\r\n");
    std::filesystem::create_directory(first.path() / "sub");
    SettingsMgr store;
    test::EnterFolder(first.path());
    // Bound once with a relative name. The reads that follow resolve it against the folder that is
    // current at the time of the read, not at the time of binding.
    store.SetPath(SM_INI, "qv.ini");
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "First");
    test::EnterFolder(second.path());
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "Second");
    test::EnterFolder(first.path());
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "First");
    std::filesystem::remove(first.file("qv.ini"));
    // The second folder still holds a file, but only the current folder counts, and the value read
    // there earlier must not linger.
    EXPECT_EQ(store.GetStr("Global", "FirstScreen", "none"), "none");
    // With '..' in it, from a folder below.
    std::filesystem::create_directory(second.path() / "sub");
    test::EnterFolder(first.path() / "sub");
    store.SetPath(SM_INI, "..\\qv.ini");
    // The file above this folder was removed, and one that SetPath makes in its place is empty, so
    // the default comes back either way.
    EXPECT_EQ(store.GetStr("Global", "FirstScreen", "none"), "none");
    test::EnterFolder(second.path() / "sub");
    // The same binding now leads from the other sub folder to QV.INI above it.
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "Second");
}

TEST_F(SettingsMgrIni, GetSectionFillsAndGrowsTheList) {
    std::string file = "[Big]\r\n";
    for (int i = 1; i <= 25; ++i)
        file += "k" + std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
    // The entry c has no '=' and still counts as an entry. None has a header but no entries, which
    // is to be told apart from a section that is absent.
    file += "[Three]\r\na=1\r\nb=2\r\nc\r\n[None]\r\n";
    dir.write("qv.ini", file);

    SectionList unsized;
    int n = -1;
    store.GetSection("Big", unsized, &n);
    EXPECT_EQ(n, 25);
    // The list grew past the 25 entries, so element 26 exists and can hold the empty text that
    // ends the list.
    EXPECT_EQ(unsized.UpperBound(), 31);
    EXPECT_EQ(unsized[1], "k1=v1");
    EXPECT_EQ(unsized[25], "k25=v25");
    EXPECT_EQ(unsized[26], "");

    // Filled in advance to show what is overwritten: three entries and one empty element behind
    // them. Elements 5 to 40 keep their old text, so a caller must stop at the count or at the
    // first empty element, not at UpperBound.
    SectionList full(40);
    for (int i = 1; i <= 40; ++i)
        full[i] = "old" + std::to_string(i);
    store.GetSection("three", full, &n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(full[1], "a=1");
    EXPECT_EQ(full[3], "c");
    EXPECT_EQ(full[4], "");
    EXPECT_EQ(full[5], "old5");
    EXPECT_EQ(full[40], "old40");

    for (const char* section : {"None", "Missing"}) {
        SectionList list;
        // Reset on each pass, so that the 0 below is proved to be written by the call. The
        // registry back end differs and leaves the count alone for a missing key.
        n = -1;
        store.GetSection(section, list, &n);
        EXPECT_EQ(n, 0) << section;
        // Even without entries the list gets one element, which holds the terminating empty text.
        EXPECT_EQ(list.UpperBound(), 1) << section;
        EXPECT_EQ(list[1], "") << section;
    }
}

TEST_F(SettingsMgrIni, SaveSectionReplacesTheKeys) {
    dir.write("qv.ini", "[S]\r\nold=1\r\n[T]\r\nx=1\r\n");
    // Elements count from 1. Elements 4 and 5 stay empty, and the first empty one ends what is
    // saved.
    SectionList keys(5);
    keys[1] = "a=1";
    // An entry without '=' is not written to an INI file; it is missing from the text expected
    // below.
    keys[2] = "bare";
    keys[3] = "b=x=y";
    store.SaveSection("S", keys);
    EXPECT_EQ(dir.read("qv.ini"), "[S]\r\na=1\r\nb=x=y\r\n[T]\r\nx=1\r\n");
    // Its only element is filled, so no empty one ends the list. The walk goes on to element 2,
    // which does not exist, and raises the subscript error.
    SectionList unterminated(1);
    unterminated[1] = "a=1";
    try {
        store.SaveSection("S", unterminated);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::SubscriptOutOfRange);
    }
    store.DeleteSection("S");
    // The keys go but the header line stays, and the next section is untouched. This holds
    // whatever the failed save above left in the section.
    EXPECT_EQ(dir.read("qv.ini"), "[S]\r\n[T]\r\nx=1\r\n");
}

TEST(SettingsMgrSetPath, CreatesAMissingIniFileWhenItCan) {
    test::ScratchDir dir;
    SettingsMgr store;
    store.SetPath(SM_INI, dir.dosFile("new.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("new.ini")));
    EXPECT_EQ(dir.read("new.ini"), "");
    // Only the file is created, not its folder. SetPath stays silent about that, and later reads
    // give defaults.
    EXPECT_NO_THROW(store.SetPath(SM_INI, dir.dosFile("missing\\new.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    EXPECT_EQ(store.GetStr("s", "k", "d"), "d");
    // An empty name and a network path are accepted without an exception too.
    EXPECT_NO_THROW(store.SetPath(SM_INI, ""));
    EXPECT_NO_THROW(store.SetPath(SM_INI, "\\\\server\\share\\x.ini"));
    // An existing file is left as it is.
    dir.write("old.ini", "[s]\r\nk=v");
    // Bound in another case, the existing file is found, and no line end is added behind its last
    // line.
    store.SetPath(SM_INI, dir.dosFile("OLD.INI"));
    EXPECT_EQ(dir.read("old.ini"), "[s]\r\nk=v");
    EXPECT_EQ(store.GetStr("s", "k"), "v");
    // A file that other stores have read and that is then removed is made again.
    store.SetPath(SM_INI, dir.dosFile("old.ini"));
    EXPECT_EQ(store.GetStr("s", "k"), "v");
    std::filesystem::remove(dir.file("old.ini"));
    SettingsMgr another;
    another.SetPath(SM_INI, dir.dosFile("old.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("old.ini")));
    // The file made again is empty, so the value read earlier must not come back.
    EXPECT_EQ(another.GetStr("s", "k", "gone"), "gone");
}

TEST_F(SettingsMgrIni, AStoreBoundLikeAnotherBehavesAsSetPath) {
    // Makes the first store read the file before the second one is bound to it, so that there is
    // an earlier read to start from.
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "Main");
    SettingsMgr like;
    like.SetPathLike(store, SM_INI, dir.dosFile("qv.ini"));
    EXPECT_EQ(like.Path(), dir.dosFile("qv.ini"));
    EXPECT_EQ(like.GetStr("Global", "FirstScreen"), "Main");
    // Each store sees the file as it is now.
    dir.write("qv.ini", "[Global]\r\nFirstScreen=Changed\r\n");
    EXPECT_EQ(like.GetStr("Global", "FirstScreen"), "Changed");
    EXPECT_EQ(store.GetStr("Global", "FirstScreen"), "Changed");
    // A file gone since the other store's read is made again, as binding does.
    std::filesystem::remove(dir.file("qv.ini"));
    SettingsMgr afterRemoval;
    afterRemoval.SetPathLike(store, SM_INI, dir.dosFile("qv.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("qv.ini")));
    EXPECT_EQ(afterRemoval.GetStr("Global", "FirstScreen", "gone"), "gone");
    // Another path, or another mode, is bound as SetPath binds it.
    dir.write("other.ini", "[s]\r\nk=v\r\n");
    SettingsMgr other;
    other.SetPathLike(store, SM_INI, dir.dosFile("other.ini"));
    EXPECT_EQ(other.GetStr("s", "k"), "v");
    // The registry path without a backslash raises the error here as it does in SetPath, although
    // the first store is bound to a file.
    EXPECT_THROW(other.SetPathLike(store, SM_REGISTRY, "nobackslash"), Error);
}

TEST(SettingsMgrSetPath, ANameWithTrailingBlanksOrDotsIsTheFileWithoutThem) {
    test::ScratchDir dir;
    dir.write("m.ini", "[s]\r\nk=v\r\n");
    SettingsMgr store;
    for (const char* name : {"m.ini ", "m.ini.", "M.INI . "}) {
        store.SetPath(SM_INI, dir.dosFile(name));
        EXPECT_EQ(store.GetStr("s", "k"), "v") << name;
    }
    // The blank is dropped when a file is created as well, not only when one is looked up.
    store.SetPath(SM_INI, dir.dosFile("new.ini "));
    EXPECT_TRUE(std::filesystem::exists(dir.file("new.ini")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory listing has no fixed order. The whole list is compared to prove that no second
    // file with a blank or a dot at its end was made.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m.ini", "new.ini"}));
}

class SettingsMgrRegistry : public testing::Test {
protected:
    test::ScratchDir dir;
    // Needs dir to be constructed first, and stands before the store so that the variable is set
    // for the store's whole life.
    test::ScopedVariable database{"QUORVEL_REGISTRY_DB", dir.file("registry.db")};
    SettingsMgr store;
};

TEST_F(SettingsMgrRegistry, SetPathSplitsRootAndSubKey) {
    // Observed through where values land: the same key for all three spellings.
    store.SetPath(SM_REGISTRY, "hkey_current_user\\Software\\Maker\\App");
    store.PutStr("S", "k", "1");
    // The root name matches in any case, and a trailing ".ini" is cut off, so both paths reach the
    // key App written above.
    for (const char* path : {"HKEY_CURRENT_USER\\Software\\Maker\\App",
                             "hkey_current_user\\Software\\Maker\\App.ini"}) {
        SettingsMgr other;
        other.SetPath(SM_REGISTRY, path);
        EXPECT_EQ(other.GetStr("S", "k"), "1") << path;
    }
    // 'a.b\c': the extension found is 'b\c', so the sub key is 'Software\a'.
    SettingsMgr dotted;
    dotted.SetPath(SM_REGISTRY, "HKEY_CURRENT_USER\\Software\\a.b\\c");
    dotted.PutStr("S", "k", "2");
    SettingsMgr plain;
    plain.SetPath(SM_REGISTRY, "HKEY_CURRENT_USER\\Software\\a");
    EXPECT_EQ(plain.GetStr("S", "k"), "2");
    // Path gives back the text as it was passed, not the shortened key that is in use.
    EXPECT_EQ(dotted.Path(), "HKEY_CURRENT_USER\\Software\\a.b\\c");
    EXPECT_EQ(dotted.Mode(), SM_REGISTRY);
}

TEST_F(SettingsMgrRegistry, APathWithoutBackslashIsAnInvalidArgument) {
    store.SetPath(SM_REGISTRY, "HKEY_CURRENT_USER\\Software\\Keep");
    store.PutStr("S", "k", "kept");
    try {
        store.SetPath(SM_REGISTRY, "HKEY_CURRENT_USER");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::InvalidArgument);
    }
    // The path text is taken over even though the call failed, so after an error Path no longer
    // tells where reads and writes go.
    EXPECT_EQ(store.Path(), "HKEY_CURRENT_USER");
    EXPECT_EQ(store.GetStr("S", "k"), "kept"); // root and sub key as they were
}

TEST_F(SettingsMgrRegistry, ValuesRoundTrip) {
    store.SetPath(SM_REGISTRY, "HKEY_LOCAL_MACHINE\\Software\\Maker");
    store.MySaveSetting("S", "k", "abc");
    EXPECT_EQ(store.MyGetSetting("S", "k", "d"), "abc");
    store.MySaveSetting("S", "e", "");
    // A stored empty value yields to the default, as it does in an INI file.
    EXPECT_EQ(store.MyGetSetting("S", "e", "d"), "d");
    store.MySaveSetting("S", "blank", "  pad  ");
    // Outer blanks do not survive the round trip, and the limit of 255 characters holds here too.
    EXPECT_EQ(store.MyGetSetting("S", "blank", "d"), "pad");
    store.MySaveSetting("S", "long", std::string(300, 'z'));
    EXPECT_EQ(store.MyGetSetting("S", "long", "d"), std::string(255, 'z'));
    EXPECT_EQ(store.MyGetSetting("Missing", "k", "d"), "d");
    EXPECT_TRUE(store.GetYesNo("S", "missing", "Yes"));
    store.PutYesNo("S", "flag", false);
    EXPECT_EQ(store.GetStr("S", "flag"), "NO");
}

TEST_F(SettingsMgrRegistry, ASectionReaderReadsAsGetStr) {
    store.SetPath(SM_REGISTRY, "HKEY_CURRENT_USER\\Software\\Reader");
    store.PutStr("Global", "FirstScreen", "Main");
    store.PutStr("Global", "Empty", "");
    // These blanks are stored without quotes, unlike in the INI test. Long, Y and Dup are left
    // out, so they exercise the defaults.
    store.PutStr("Global", "Quoted", "  v  ");
    ExpectReaderReadsAsGetStr(store, "Global");
}

TEST_F(SettingsMgrRegistry, AnUnknownRootReadsDefaultsAndWritesNothing) {
    store.SetPath(SM_REGISTRY, "HKEY_NOWHERE\\Software");
    // Writing below an unknown root raises no error; the value is simply not kept.
    store.PutStr("S", "k", "v");
    EXPECT_EQ(store.GetStr("S", "k", "d"), "d");
    // Neither the list nor the count is touched, whereas an INI file without the section sets the
    // count to 0. A caller has to initialise both before the call.
    SectionList list(3);
    list[1] = "keep";
    int n = 7;
    store.GetSection("S", list, &n);
    EXPECT_EQ(list[1], "keep");
    EXPECT_EQ(n, 7);
}

TEST_F(SettingsMgrRegistry, SectionsListSubkeysThenValues) {
    store.SetPath(SM_REGISTRY, "HKEY_CURRENT_USER\\Software\\Maker");
    SectionList keys(5);
    keys[1] = "v1=one";
    // Without '=' the entry becomes a sub key, where an INI file would drop it. It is saved
    // between the two values to show that the listing puts it first.
    keys[2] = "Sub";
    keys[3] = "v2=two";
    store.SaveSection("S", keys);
    SectionList list;
    int n = 0;
    store.GetSection("S", list, &n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(list[1], "Sub");
    EXPECT_EQ(list[2], "v1=one");
    EXPECT_EQ(list[3], "v2=two");
    EXPECT_EQ(list[4], "");

    // A missing key under a known root behaves like an unknown root: list and count stay as they
    // were.
    SectionList missing(2);
    missing[1] = "keep";
    n = 9;
    store.GetSection("Missing", missing, &n);
    EXPECT_EQ(missing[1], "keep");
    EXPECT_EQ(n, 9);

    store.DeleteSection("S"); // values go, subkeys stay
    store.GetSection("S", list, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(list[1], "Sub");
    store.DeleteSection("S", true);
    store.GetSection("S", list, &n);
    // The count was 1 before this call, so the 0 was written by it. That means the key S still
    // exists and is empty, since a missing key would have left the 1.
    EXPECT_EQ(n, 0);
}

} // namespace
} // namespace qv
