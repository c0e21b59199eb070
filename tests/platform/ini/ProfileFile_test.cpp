/*
 * Runs the profile functions against real files in a scratch folder and pins the exact text,
 * counts and bytes they give. Most tests put raw bytes on disk without telling the cache and then
 * read through it, so a read after a second write also checks that the cache noticed the change.
 * The later tests turn to the parsed documents that separate IniFileCache objects share within the
 * process: when they are reused, dropped or replaced. Those shared documents can outlive the cache
 * that loaded them, so a new cache does not by itself mean a new parse.
 */
#include "platform/ini/ProfileFile.h"
#include "platform/text/CodePage.h"
#include "support/ScratchDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>
#include <utime.h>

namespace qv {
namespace {

// Each test gets its own folder and cache. The cache is declared after the folder, so it is
// destroyed first.
class ProfileFileTest : public testing::Test {
protected:
    // With the default buffer of 256 a value is cut after 255 characters, as one place goes to the
    // closing NUL.
    profile::BufferText get(std::string_view section, std::string_view key,
                            std::string_view def = "dflt", std::size_t buffer = 256) {
        return profile::GetString(cache, dir.file("t.ini"), section, key, def, buffer);
    }
    // Goes straight to the file and not through the cache, as a change made by another program
    // would.
    void write(const std::string& bytes) { dir.write("t.ini", bytes); }

    test::ScratchDir dir;
    IniFileCache cache;
};

TEST_F(ProfileFileTest, KeyReadsGiveTheValueOrTheDefaultWithTheirCount) {
    write("[s]\r\nk=value\r\ne=\r\nq=\"\"\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        std::size_t buffer;
        const char* text;
        int count;
    };
    // A key with an empty value gives the empty text, not the default, and a pair of quotes around
    // nothing counts as empty too. Trailing blanks of the default are dropped, so "d  " gives a
    // count of 1. A buffer of 4 holds "val" and its NUL, a buffer of 1 the NUL alone, and a buffer
    // of 0 gives a count of 0.
    const Case cases[] = {
        {"s", "k", "d", 256, "value", 5},  {"s", "missing", "d", 256, "d", 1},
        {"none", "k", "d  ", 256, "d", 1}, {"s", "e", "d", 256, "", 0},
        {"s", "q", "d", 256, "", 0},       {"s", "k", "d", 4, "val", 3},
        {"s", "k", "d", 1, "", 0},         {"s", "k", "d", 0, "", 0},
        {"s", "missing", "", 256, "", 0},
    };
    for (const Case& c : cases) {
        const profile::BufferText r = get(c.section, c.key, c.def, c.buffer);
        EXPECT_EQ(r.text, c.text) << c.section << "/" << c.key << "/" << c.buffer;
        EXPECT_EQ(r.count, c.count) << c.section << "/" << c.key << "/" << c.buffer;
    }
    EXPECT_EQ(profile::GetString(cache, dir.file("none.ini"), "s", "k", "d", 256).text, "d");
}

TEST_F(ProfileFileTest, LimitsCountTheEightBitFormAndCutBetweenCharacters) {
    write("[s]\r\nlong=" + std::string(300, 'a') + "\r\numl=" + std::string(300, '\xFC') + "\r\n");
    EXPECT_EQ(get("s", "long").text, std::string(255, 'a'));
    EXPECT_EQ(get("s", "long").count, 255);
    // 'ü' is two bytes of UTF-8 but one character of the 8-bit form: 255 of them fit.
    std::string umlauts;
    for (int i = 0; i < 255; ++i)
        umlauts += "\xC3\xBC";
    // The returned text is 510 bytes long while the count says 255; a limit counted in bytes would
    // have stopped after 127 characters.
    EXPECT_EQ(get("s", "uml").text, umlauts);
    EXPECT_EQ(get("s", "uml").count, 255);
}

TEST_F(ProfileFileTest, SectionReadsFillTheBufferLikeTheWindowsFunction) {
    write("[s]\r\nname1=val1\r\nname2=\r\nname3\r\nname4=val4\r\n[e]\r\n");
    // 11 + 7 + 6 + 11 = 35, each line counted with its NUL; the extra NUL that closes the list is
    // not part of the count. The length is passed explicitly because the constructor would
    // otherwise stop at the first NUL.
    const std::string full("name1=val1\0name2=\0name3\0name4=val4\0", 35);
    EXPECT_EQ(profile::GetSection(cache, dir.file("t.ini"), "s", 100).text, full);
    EXPECT_EQ(profile::GetSection(cache, dir.file("t.ini"), "s", 100).count, 35);
    // Too small: what fits of the first line that does not, and a count of size - 2.
    const profile::BufferText cut = profile::GetSection(cache, dir.file("t.ini"), "s", 24);
    // 24 - 2 = 22 characters: 11 for the first line, 7 for the second and the 4 that remain,
    // "name", from the third.
    EXPECT_EQ(cut.text, std::string("name1=val1\0name2=\0name", 22));
    EXPECT_EQ(cut.count, 22);
    // An empty section and a missing one cannot be told apart by the count.
    EXPECT_EQ(profile::GetSection(cache, dir.file("t.ini"), "e", 100).count, 0);
    EXPECT_EQ(profile::GetSection(cache, dir.file("t.ini"), "missing", 100).count, 0);
}

// The quick question agrees with a section read: some line is given whole with its NUL.
TEST_F(ProfileFileTest, SectionGivesLineExactlyWhenASectionReadGivesAWholeLine) {
    const std::string longLine(40, 'x');
    write("[keys]\r\n; note\r\n\r\nk=v\r\n[bare]\r\nalone\r\n[empty]\r\n; only a note\r\n"
          "[blank]\r\n=\r\n[long]\r\n" +
          longLine + "\r\nshort=1\r\n[wide]\r\nk=" + std::string(10, '\xE9') + "\r\n");
    const std::shared_ptr<const IniDocument> doc = cache.Load(dir.file("t.ini"));
    ASSERT_TRUE(doc);
    // The sizes lie around the length of the first line plus two, for its own NUL and the one that
    // closes the list: 41 to 43 for the 40 characters of [long], 2 and 3 for the single "=" of
    // [blank]. The line in [wide] has 12 characters in the 8-bit form but 22 bytes in UTF-8, so 14
    // and 15 show up a limit that counts bytes.
    const std::pair<const char*, std::size_t> cases[] = {
        {"keys", 100},    {"KEYS", 100},  {"bare", 100}, {"empty", 100},
        {"missing", 100}, {"blank", 100}, {"blank", 3},  {"blank", 2},
        {"long", 100},    {"long", 42},   {"long", 43},  {"long", 41},
        {"wide", 14},     {"wide", 15},   {"keys", 1},   {"keys", 0},
    };
    for (const auto& [section, buffer] : cases) {
        // A first line that is cut comes back without a NUL, so finding one means that at least
        // one line was given whole.
        const std::string text = profile::GetSection(doc.get(), section, buffer).text;
        EXPECT_EQ(profile::SectionGivesLine(doc.get(), section, buffer),
                  text.find('\0') != std::string::npos)
            << section << " in " << buffer;
    }
    EXPECT_FALSE(profile::SectionGivesLine(nullptr, "keys", 100));
}

TEST_F(ProfileFileTest, ANulEndsAValueAndTheEntryOfASectionRead) {
    // 5 + 16 + 10 = 31 bytes, with the NUL inside the first value. What follows it up to the line
    // end is dropped, and the next line is read as usual.
    write(std::string("[N]\r\na=before\0after\r\nb=second\r\n", 31));
    EXPECT_EQ(get("N", "a").text, "before");
    EXPECT_EQ(get("N", "a").count, 6);
    const profile::BufferText section = profile::GetSection(cache, dir.file("t.ini"), "N", 100);
    EXPECT_EQ(section.text, std::string("a=before\0b=second\0", 18));
    EXPECT_EQ(section.count, 18);
}

TEST_F(ProfileFileTest, SectionOf32000CharactersIsCutThere) {
    std::string file = "[big]\r\n";
    // The shortest line takes 26 places with its NUL, so the section needs more than 52000 and is
    // sure to exceed the buffer.
    for (int i = 0; i < 2000; ++i)
        file += "key" + std::to_string(i) + "=" + std::string(20, '\xE9') + "\r\n";
    write(file);
    const profile::BufferText r = profile::GetSection(cache, dir.file("t.ini"), "big", 32000);
    EXPECT_EQ(r.count, 31998);
    // Measures the UTF-8 text again in code page 1252, so that the reported count is checked
    // against the text itself.
    EXPECT_EQ(EightBitLength(r.text, 1252), std::size_t{31998});
}

TEST_F(ProfileFileTest, WritesCreateFileSectionAndKeyAndKeepTheRest) {
    EXPECT_TRUE(profile::WriteString(cache, dir.file("new.ini"), "s", "k", "v"));
    EXPECT_EQ(dir.read("new.ini"), "[s]\r\nk=v\r\n");
    write(";c\n[s]\nk=1\n");
    chmod(dir.file("t.ini").c_str(), 0640);
    // Section and key are found without regard to case. The file's own spelling "k" and its bare
    // LF line ends stay; only the value changes.
    EXPECT_TRUE(profile::WriteString(cache, dir.file("t.ini"), "S", "K", "2"));
    EXPECT_EQ(dir.read("t.ini"), ";c\n[s]\nk=2\n");
    struct stat info {};
    stat(dir.file("t.ini").c_str(), &info);
    // The permissions set above must survive the write, also when the file is replaced by a new
    // one.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(get("s", "k").text, "2");
    // Removes the entries but keeps the section's header line.
    EXPECT_TRUE(profile::EmptySection(cache, dir.file("t.ini"), "s"));
    EXPECT_EQ(dir.read("t.ini"), ";c\n[s]\n");
    EXPECT_EQ(get("s", "k").text, "dflt");
    // No temporary files are left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(ProfileFileTest, WritesThroughALinkReplaceTheLinkedFile) {
    write("[s]\nk=1\n");
    std::filesystem::create_symlink(dir.file("t.ini"), dir.file("link.ini"));
    EXPECT_TRUE(profile::WriteString(cache, dir.file("link.ini"), "s", "k", "2"));
    // Renaming a new file over link.ini itself would turn the link into a plain file and leave
    // t.ini with the old value.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.ini")));
    EXPECT_EQ(dir.read("t.ini"), "[s]\nk=2\n");
}

TEST_F(ProfileFileTest, WritesFailCleanlyWhereNoFileCanBe) {
    // Two different failures: the parent folder does not exist, and below, the path names a
    // folder.
    EXPECT_FALSE(profile::WriteString(cache, dir.file("no/such/folder.ini"), "s", "k", "v"));
    std::filesystem::create_directory(dir.file("folder.ini"));
    EXPECT_FALSE(profile::WriteString(cache, dir.file("folder.ini"), "s", "k", "v"));
    EXPECT_FALSE(profile::EmptySection(cache, dir.file("folder.ini"), "s"));
    EXPECT_FALSE(profile::EmptySection(cache, dir.file("no/such/folder.ini"), "s"));
}

TEST_F(ProfileFileTest, AFileBuiltUpByWritesIsTheOneWindowsWrites) {
    // New sections follow the last line without a blank line between them.
    for (const auto& [section, key, value] :
         {std::tuple{"App2", "key4", "string4"}, std::tuple{"App3", "key5", "string5"}})
        EXPECT_TRUE(profile::WriteString(cache, dir.file("built.ini"), section, key, value));
    EXPECT_EQ(dir.read("built.ini"), "[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=string5\r\n");
    // Emptying a section of a missing file creates the file with the section, as writing
    // a section does.
    EXPECT_TRUE(profile::EmptySection(cache, dir.file("missing.ini"), "s"));
    EXPECT_EQ(dir.read("missing.ini"), "[s]\r\n");
    EXPECT_TRUE(profile::EmptySection(cache, dir.file("missing.ini"), "t"));
    EXPECT_EQ(dir.read("missing.ini"), "[s]\r\n[t]\r\n");
}

TEST_F(ProfileFileTest, SpecialFilesReadAsMissingWithoutHanging) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
    // hang the test here.
    mkfifo(dir.file("fifo.ini").c_str(), 0600);
    std::filesystem::create_directory(dir.file("dir.ini"));
    for (const char* name : {"fifo.ini", "dir.ini"})
        EXPECT_EQ(profile::GetString(cache, dir.file(name), "s", "k", "d", 256).text, "d") << name;
}

TEST_F(ProfileFileTest, EveryChangeBetweenTwoCallsIsSeen) {
    // Directly, where the kernel reports changes, and through a linked folder, where the
    // cache compares the file's stamps (and its bytes while the stamps are recent).
    std::filesystem::create_directory_symlink(dir.path(), dir.file("link"));
    // The link points back at the scratch folder, so both paths name the same file and the writes
    // to t.ini below reach either one.
    for (const std::string& path : {dir.file("t.ini"), dir.file("link/t.ini")}) {
        IniFileCache fresh;
        // One cache serves all reads of a path, so each expectation below fails if the cache keeps
        // the document from the step before.
        const auto read = [&] {
            return profile::GetString(fresh, path, "s", "k", "dflt", 256).text;
        };
        write("[s]\nk=1\n");
        EXPECT_EQ(read(), "1") << path;
        // Same size, same second, written in place: the time stamps may not move at all.
        for (const char* value : {"2", "3", "4"}) {
            write(std::string("[s]\nk=") + value + "\n");
            EXPECT_EQ(read(), value) << path;
        }
        // The same, with the modification time set back to what it was.
        struct stat before {};
        stat(dir.file("t.ini").c_str(), &before);
        write("[s]\nk=5\n");
        // Puts the modification time back after the write. The size is the same as well, but
        // utimensat moves the change time itself, and that cannot be set back this way.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        utimensat(AT_FDCWD, dir.file("t.ini").c_str(), times, 0);
        EXPECT_EQ(read(), "5") << path;
        // Replaced by rename, as an atomic writer does it.
        dir.write("new.ini", "[s]\nk=6\n");
        // The name now leads to a different inode, so following only the old file would miss the
        // change.
        std::filesystem::rename(dir.file("new.ini"), dir.file("t.ini"));
        EXPECT_EQ(read(), "6") << path;
        std::filesystem::remove(dir.file("t.ini"));
        EXPECT_EQ(read(), "dflt") << path;
        write("[s]\nk=7\n");
        EXPECT_EQ(read(), "7") << path;
        // Unchanged reads keep giving the same.
        EXPECT_EQ(read(), "7") << path;
    }
}

TEST_F(ProfileFileTest, CachesOfOneFileShareItsParsedFormAndEachSeesChanges) {
    // Watched, and through a linked folder, where each cache compares the stamps (and the
    // bytes while the stamps are recent) that the shared form was read with.
    std::filesystem::create_directory_symlink(dir.path(), dir.file("link"));
    for (const std::string& path : {dir.file("t.ini"), dir.file("link/t.ini")}) {
        write("[s]\nk=1\n");
        IniFileCache first, second;
        const auto read = [&](IniFileCache& c) {
            return profile::GetString(c, path, "s", "k", "dflt", 256).text;
        };
        EXPECT_EQ(read(first), "1") << path;
        EXPECT_EQ(read(second), "1") << path;
        // Compares the pointers: both caches hold the same document object, not merely equal ones.
        EXPECT_EQ(first.Load(path), second.Load(path)) << path;
        write("[s]\nk=2\n");
        EXPECT_EQ(read(second), "2") << path;
        EXPECT_EQ(read(first), "2") << path;
        IniFileCache third;
        EXPECT_EQ(read(third), "2") << path;
        // A write through one cache has to reach the others: third and second hold the form with 2
        // at this point, and fourth starts with nothing of its own.
        EXPECT_TRUE(profile::WriteString(first, path, "s", "k", "3")) << path;
        EXPECT_EQ(read(third), "3") << path;
        EXPECT_EQ(read(second), "3") << path;
        IniFileCache fourth;
        EXPECT_EQ(read(fourth), "3") << path;
        // Same size, written in place, read first by a cache that has not seen the file.
        write("[s]\nk=4\n");
        IniFileCache fifth;
        EXPECT_EQ(read(fifth), "4") << path;
        EXPECT_EQ(read(fourth), "4") << path;
    }
}

TEST_F(ProfileFileTest, AFileOfAnySizeThatIsReadIsParsedOnceForAllCaches) {
    // Larger than any file the pool used to take; one line, so that it parses quickly.
    write("[s]\nk=v\nbig=" + std::string((64 << 20) + 1, 'x') + "\n");
    std::shared_ptr<const IniDocument> first;
    {
        IniFileCache store;
        // The pointer is kept beyond the life of this cache, so the address cannot be reused and
        // equal pointers below do mean the same document.
        first = store.Load(dir.file("t.ini"));
    }
    ASSERT_NE(first, nullptr);
    IniFileCache later;
    EXPECT_EQ(later.Load(dir.file("t.ini")), first);
    EXPECT_EQ(get("s", "k").text, "v");
}

TEST_F(ProfileFileTest, TheSharedFormsAreBoundedAndTheLeastRecentlyUsedGoFirst) {
    // The cache dies when the lambda returns and the result is only a weak pointer, so nothing but
    // the shared forms can keep the document alive. That makes expired() show whether it was
    // dropped.
    const auto load = [&](const std::string& name) {
        IniFileCache store;
        return std::weak_ptr<const IniDocument>(store.Load(dir.file(name)));
    };
    dir.write("first.ini", "[s]\nk=1\n");
    dir.write("kept.ini", "[s]\nk=1\n");
    const std::weak_ptr<const IniDocument> first = load("first.ini");
    const std::weak_ptr<const IniDocument> kept = load("kept.ini");
    // Loading kept.ini again after each new file keeps it among the most recently used. By the
    // end, 41 other files have been used since first.ini was.
    for (int i = 0; i < 40; ++i) {
        dir.write("f" + std::to_string(i) + ".ini", "[s]\nk=" + std::to_string(i) + "\n");
        (void)load("f" + std::to_string(i) + ".ini");
        (void)load("kept.ini");
    }
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(kept.expired());
}

TEST_F(ProfileFileTest, ReleasedSharedFormsGoAndEveryCacheStillSeesTheFile) {
    write("[s]\nk=1\n");
    IniFileCache holder;
    ASSERT_NE(holder.Load(dir.file("t.ini")), nullptr);
    std::weak_ptr<const IniDocument> shared;
    dir.write("other.ini", "[s]\nk=1\n");
    {
        IniFileCache store;
        shared = store.Load(dir.file("other.ini"));
    }
    // Without this the check after the release would prove nothing, as the document might have
    // been gone already.
    ASSERT_FALSE(shared.expired());
    IniFileCache::ReleaseShared();
    EXPECT_TRUE(shared.expired());
    EXPECT_EQ(get("s", "k").text, "1");
    write("[s]\nk=2\n");
    EXPECT_EQ(get("s", "k").text, "2");
    // This cache loaded its document before the release and must still notice the later write.
    EXPECT_EQ(profile::GetString(holder, dir.file("t.ini"), "s", "k", "d", 256).text, "2");
    EXPECT_EQ(profile::GetString(cache, dir.file("other.ini"), "s", "k", "d", 256).text, "1");
}

TEST_F(ProfileFileTest, AFileWrittenLongAgoIsTrustedByItsStamps) {
    write("[s]\nk=1\n");
    // Access and modification time, both set to the same moment years back.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, dir.file("t.ini").c_str(), old, 0);
    // The change time moved with utimensat; only a parse long after it is settled. Whatever
    // the state of the cache, changes in size, identity or stamps are always seen.
    EXPECT_EQ(get("s", "k").text, "1");
    // One byte longer than before, so the size alone gives the change away.
    write("[s]\nk=22\n");
    EXPECT_EQ(get("s", "k").text, "22");
    EXPECT_TRUE(profile::WriteString(cache, dir.file("t.ini"), "s", "k", "33"));
    EXPECT_EQ(get("s", "k").text, "33");
}

TEST_F(ProfileFileTest, HostileFilesReadWithoutFailing) {
    // In order: NULs where line ends belong; a 10 MiB value with no line end; a UTF-8 byte order
    // mark followed by bytes that are not valid UTF-8; a lone CR as line break; and a UTF-16 byte
    // order mark followed by an odd number of bytes, which leaves half a unit at the end.
    const std::string cases[] = {
        std::string("[s]\0k=v\0\0\r\n", 11),
        "[s]\nk=" + std::string(10 << 20, 'y'),
        "\xEF\xBB\xBF[s]\r\nk=\xC0\xAF\xFF\xFE\r\n",
        "[s]\rk=v",
        std::string("\xFF\xFE", 2) + std::string(1001, '\r'),
    };
    for (const std::string& bytes : cases) {
        write(bytes);
        (void)get("s", "k");
        (void)profile::GetSection(cache, dir.file("t.ini"), "s", 32000);
        // The reads above only have to return. After a write the key must be found again, whatever
        // the file held before; just the first character is compared, so what may follow the "v"
        // is left open.
        EXPECT_TRUE(profile::WriteString(cache, dir.file("t.ini"), "s", "k", "v"));
        EXPECT_EQ(get("s", "k").text.substr(0, 1), "v");
    }
}

} // namespace
} // namespace qv
