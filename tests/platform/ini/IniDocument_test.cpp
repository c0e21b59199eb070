/*
 * Runs INI files built as byte strings through IniDocument and compares what it finds, lists,
 * numbers or writes back with results worked out by hand. Parse turns the bytes into a document
 * that is then read through const calls; WithValue and WithSectionEmptied return the bytes of a
 * new file. The key index of a section is built on its first read, so the memory tests depend on
 * the order of Parse, IndexBytes and lookup, and the thread test sends several threads into the
 * same first reads.
 */
#include "platform/ini/IniDocument.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace qv {
namespace {

// Code page 1252 applies to files without a byte-order mark, so \xC4 reads as Ä; tests of other
// code pages call IniDocument::Parse themselves.
IniDocument Parse(const std::string& bytes) {
    return IniDocument::Parse(bytes, 1252);
}

// Turns an absent key into a marker text, which keeps "k=" (an empty value) apart from no key at
// all.
std::string ValueOr(const IniDocument& doc, std::string_view section, std::string_view key) {
    return doc.FindValue(section, key).value_or("<missing>");
}

TEST(IniDocument, ReadsKeysByTheProfileRules) {
    struct Case {
        const char* rule;
        // Raw file bytes, whereas section, key and expected value are UTF-8: the file's \xDC (Ü)
        // is looked up as \xC3\xBC (ü).
        std::string file;
        const char* section;
        const char* key;
        const char* expected;
    };
    // Literals are split after \xDC because a hex escape takes every hex digit that follows, and
    // "be" would join it. The UTF-16 files give their length because a constructor without it
    // would stop at the first NUL. The lookup trims its names too, so " s" finds "[ s ]". U+212A,
    // the Kelvin sign, folds to k and so finds K.
    const Case cases[] = {
        {"plain key", "[s]\r\nk=v\r\n", "s", "k", "v"},
        {"names without regard to case", "[Sect]\r\nKey=v\r\n", "sECT", "kEY", "v"},
        {"non-ASCII names without regard to case",
         "[\xC4rger]\r\n\xDC"
         "ber=v\r\n",
         "\xC3\xA4rger",
         "\xC3\xBC"
         "ber",
         "v"},
        {"blanks around names and values", "  [ s ]  \r\n\t k \t=  v w \t\r\n", " s", "k ", "v w"},
        {"double quotes dropped", "[s]\r\nk=\"  v \"\r\n", "s", "k", "  v "},
        {"single quotes dropped", "[s]\r\nk='v'\r\n", "s", "k", "v"},
        {"only one pair of quotes", "[s]\r\nk=\"\"v\"\"\r\n", "s", "k", "\"v\""},
        {"unmatched quotes kept", "[s]\r\nk=\"v'\r\n", "s", "k", "\"v'"},
        {"a lone quote kept", "[s]\r\nk=\"\r\n", "s", "k", "\""},
        {"split at the first '='", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
        {"empty value", "[s]\r\nk=\r\n", "s", "k", ""},
        {"first duplicate key wins", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
        {"first duplicate section wins", "[s]\r\na=1\r\n[S]\r\na=2\r\nb=3\r\n", "s", "a", "1"},
        {"keys of a later duplicate section are not seen", "[s]\r\na=1\r\n[S]\r\nb=3\r\n", "s", "b",
         "<missing>"},
        {"LF line ends", "[s]\nk=v\n", "s", "k", "v"},
        {"lone CR line ends", "[s]\rk=v\rj=w", "s", "j", "w"},
        {"no final line end", "[s]\r\nk=v", "s", "k", "v"},
        {"comment lines are no keys", "[s]\r\n;k=v\r\n", "s", ";k", "<missing>"},
        {"indented comment lines are no keys", "[s]\r\n  ;k=v\r\n", "s", ";k", "<missing>"},
        {"';' inside a value is text", "[s]\r\nk=a ;b\r\n", "s", "k", "a ;b"},
        {"a line without '=' is no key", "[s]\r\nk\r\n", "s", "k", "<missing>"},
        {"keys before the first section belong to none", "k=v\r\n[s]\r\n", "s", "k", "<missing>"},
        {"text after ']' ignored", "[s] junk\r\nk=v\r\n", "s", "k", "v"},
        {"'[' without ']' is an ordinary line", "[s]\r\n[k=v\r\n", "s", "[k", "v"},
        {"empty section name", "[]\r\nk=v\r\n", "", "k", "v"},
        {"8-bit text decoded from the code page", "[s]\r\nk=Gr\xFC\xDF\r\n", "s", "k",
         "Gr\xC3\xBC\xC3\x9F"},
        {"UTF-8 under its byte-order mark", "\xEF\xBB\xBF[s]\r\nk=\xC3\xBC\r\n", "s", "k",
         "\xC3\xBC"},
        {"invalid UTF-8 under the mark", "\xEF\xBB\xBF[s]\r\nk=\xFF\r\n", "s", "k", "\xEF\xBF\xBD"},
        {"UTF-16 LE", std::string("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xFC\0", 18), "s", "k",
         "\xC3\xBC"},
        {"UTF-16 BE", std::string("\xFE\xFF\0[\0s\0]\0\n\0k\0=\0v", 16), "s", "k", "v"},
        // Names match only as a whole.
        {"a key that begins the name is another key", "[s]\r\nkey=v\r\n", "s", "ke", "<missing>"},
        {"a longer key is another key", "[s]\r\nk=v\r\n", "s", "kx", "<missing>"},
        {"a key that runs into the value is no key", "[s]\r\nk=a=b\r\n", "s", "k=a", "<missing>"},
        {"blanks inside a name count", "[s]\r\na b = v\r\n", "s", "a b", "v"},
        {"a name with blanks is not its first word", "[s]\r\na b=v\r\n", "s", "a", "<missing>"},
        {"a section that begins the name is another section", "[sect]\r\nk=v\r\n", "se", "k",
         "<missing>"},
        {"a section that runs past the ']' is another section", "[s]x]\r\nk=v\r\n", "s]x", "k",
         "<missing>"},
        {"blanks inside a section name count", "[ a b ]\r\nk=v\r\n", "a b", "k", "v"},
        {"a name that folds to ASCII", "[s]\r\nK=v\r\n", "s", "\xE2\x84\xAA", "v"},
        {"an 8-bit letter after an ASCII start", "[s]\r\nk\xE9=v\r\nk=w\r\n", "s", "K\xC3\x89",
         "v"},
        {"an ASCII start of an 8-bit name is another key", "[s]\r\nk\xE9=v\r\n", "s", "k",
         "<missing>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueOr(Parse(c.file), c.section, c.key), c.expected) << c.rule;
}

// The cut comes before trimming and before '=' and quotes are looked for: k\0x=v has no '=' left,
// and "v\0" keeps its opening quote. Reading resumes after the next line end.
TEST(IniDocument, ALineIsReadUpToItsFirstNul) {
    using namespace std::string_literals;
    struct Case {
        const char* rule;
        std::string file;
        const char* key;
        const char* expected;
    };
    // The s suffix keeps the NULs inside the string. In UTF-16 only a whole zero unit ends the
    // line: the units a, 0, b give the value a.
    const Case cases[] = {
        {"a value ends at a NUL", "[s]\nk=before\0after\nj=next\n"s, "k", "before"},
        {"the next line is read", "[s]\nk=before\0after\r\nj=next\n"s, "j", "next"},
        {"blanks before the NUL dropped", "[s]\nk=v \0x\n"s, "k", "v"},
        {"quotes closed after the NUL are not seen", "[s]\nk=\"v\0\"\n"s, "k", "\"v"},
        {"a name ends at a NUL", "[s]\nk\0x=v\n"s, "k", "<missing>"},
        {"a header ends at a NUL", "[s]\0junk\nk=v\n"s, "k", "v"},
        {"a line that starts with a NUL is blank", "[s]\n\0k=v\n"s, "k", "<missing>"},
        {"UTF-16", "\xFF\xFE[\0s\0]\0\n\0k\0=\0a\0\0\0b\0"s, "k", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueOr(Parse(c.file), "s", c.key), c.expected) << c.rule;
    const std::vector<std::string> entries = {"a=before", "b=second"};
    EXPECT_EQ(Parse("[N]\r\na=before\0after\r\nb=second\r\n"s).SectionLines("N"), entries);
    // The line \0c becomes blank and gives no entry, so the same two lines are listed.
    EXPECT_EQ(Parse("[N]\r\na=before\0\r\nb=second\0\0\r\n\0c\r\n"s).SectionLines("N"), entries);
}

TEST(IniDocument, LinesAreReadInTheCharactersOfTheCodePage) {
    struct Case {
        const char* rule;
        int codePage;
        std::string file;
        const char* section;
        const char* key;
        const char* expected;
    };
    // The byte 0x5D is ']' alone but also the second half of 0x83 0x5D, ゾ, in code page 932. Thus
    // [\x83]=v has no closing bracket and is a key, while [\x83]] closes at its second 0x5D. In
    // 1251, 0xC4 and 0xE4 are Д and д, so folding has to go by that page's letters.
    const Case cases[] = {
        {"the second byte of a double-byte character is no ']'", 932, "[s]\r\n[\x83]=v\r\n", "s",
         "[\xE3\x82\xBE", "v"},
        {"a double-byte character in a section name", 932, "[\x83]]\r\nk=v\r\n", "\xE3\x82\xBE",
         "k", "v"},
        {"names of another single-byte code page without regard to case", 1251,
         "[\xC4]\r\n\xC4=\xE4\r\n", "\xD0\xB4", "\xD0\xB4", "\xD0\xB4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniDocument::Parse(c.file, c.codePage)
                      .FindValue(c.section, c.key)
                      .value_or("<missing>"),
                  c.expected)
            << c.rule;
}

TEST(IniDocument, LinesThatAreNeverReadHoldNoMemory) {
    // Millions of blank, comment or bare lines, of keys of one name or of sections of one
    // name, are held as the file's bytes and what their first section and key take.
    const std::size_t one = Parse("[s]\nk=1\n").IndexBytes();
    // None of these lines adds a new section or key that a lookup could reach, so the index must
    // stay the size it has for one key.
    for (const std::string line : {"\n", "\r\n", "\r", ";c\n", "bare\n", "K=2\n", "[S]\nk=3\n"}) {
        std::string bytes = "[s]\nk=1\n";
        while (bytes.size() < (8u << 20))
            bytes += line;
        const IniDocument doc = Parse(bytes);
        // Measured before the first lookup, as the reference size was, since a lookup can build
        // more index.
        EXPECT_EQ(doc.IndexBytes(), one) << line;
        EXPECT_EQ(ValueOr(doc, "s", "k"), "1") << line;
    }
    // Sections and keys take a few bytes each, less than their text.
    std::string keys;
    // Every tenth key opens a section: i = 10 adds [Section1] and Key0=10, which makes 10,000
    // sections of ten keys.
    for (int i = 0; i < 100000; ++i)
        keys += (i % 10 == 0 ? "[Section" + std::to_string(i / 10) + "]\r\n" : std::string()) +
                "Key" + std::to_string(i % 10) + "=" + std::to_string(i) + "\r\n";
    EXPECT_LT(Parse(keys).IndexBytes(), keys.size());
}

TEST(IniDocument, ASectionIsIndexedWhenItIsFirstRead) {
    std::string bytes = "[small]\r\nk=v\r\n[big]\r\n";
    for (int i = 0; i < 100000; ++i)
        bytes += "Key" + std::to_string(i) + "=Value " + std::to_string(i) + "\r\n";
    const IniDocument doc = Parse(bytes);
    // Finding the sections costs a few bytes each, whatever their keys.
    EXPECT_LT(doc.IndexBytes(), 512u);
    EXPECT_EQ(ValueOr(doc, "small", "k"), "v");
    // Only [small] has been read. This limit would be broken if the 100,000 keys of [big] had been
    // indexed along with it.
    EXPECT_LT(doc.IndexBytes(), 32u << 10);
    EXPECT_EQ(ValueOr(doc, "BIG", "key99999"), "Value 99999");
    // More than 8 bytes a key, over 800,000 in total, shows that the read above built the index of
    // [big].
    EXPECT_GT(doc.IndexBytes(), 100000u * 8);
}

// The UTF-16 form of an ASCII or Latin-1 text, with its byte order mark.
std::string Utf16LE(std::string_view latin1) {
    std::string out = "\xFF\xFE";
    // In Latin-1 a byte equals its code point, so a zero high byte completes the unit: 0xC4
    // becomes C4 00, U+00C4. Bytes 0x80 to 0x9F differ in code page 1252, so a text with them
    // would not match its 1252 form.
    for (const char c : latin1)
        out += {c, '\0'};
    return out;
}

TEST(IniDocument, SeveralKeysReadInOnePassAreReadAsOneByOne) {
    // The key c occurs only in [t] and in the second [S], so a pass that runs beyond the first [s]
    // would wrongly find it.
    const std::string file = "[s]\r\nA=1\r\n; B=c\r\nb = \"2\" \r\na=dup\r\nbare\r\n\xC4=\xE4\r\n"
                             "z=\r\nq='x'\r\nhigh=\xE9t\xE9\r\n[t]\r\nc=3\r\n[S]\r\nc=4\r\n";
    // A few names are compared one by one, many through a table; names given twice each get
    // the value.
    const std::vector<std::string_view> few = {"a", "B", " a ", "c", "bare", "\xC3\xA4", "z", "x"};
    // Grows to 14 names, among them k1 to k3, which no form holds, and q and Q, which fold to one
    // key.
    std::vector<std::string_view> many = few;
    for (const std::string_view more : {"q", "high", "k1", "k2", "k3", "Q"})
        many.push_back(more);
    // The UTF-8 form is a shorter file without b and z, so the fixed checks below use a, ä and c,
    // whose answers are the same in all three.
    const struct {
        const char* form;
        IniDocument doc;
    } forms[] = {{"code page", Parse(file)},
                 {"UTF-8", IniDocument::Parse("\xEF\xBB\xBF[s]\r\nA=1\r\n\xC3\x84=\xC3\xA4\r\n"
                                              "high=\xC3\xA9t\xC3\xA9\r\nq='x'\r\n",
                                              1252)},
                 {"UTF-16", IniDocument::Parse(Utf16LE(file), 1252)}};
    for (const auto& [form, doc] : forms) {
        const std::optional<std::size_t> number = doc.SectionNumber("s");
        ASSERT_TRUE(number) << form;
        // The cast adds const to &many: a braced list in a range-for needs one type for its
        // elements, and few is const already.
        for (const std::vector<std::string_view>* keys :
             {&few, static_cast<const std::vector<std::string_view>*>(&many)}) {
            const std::vector<std::optional<std::string>> values = doc.FindValuesIn(*number, *keys);
            ASSERT_EQ(values.size(), keys->size());
            const IniKeyNames names(*keys);
            std::vector<std::optional<std::string_view>> views(keys->size());
            IniDocument::DecodedTexts decoded;
            doc.FindViewsIn(*number, names, views, decoded);
            // The lookup of a single name is the reference. Both batch calls must answer in the
            // order of the names asked, one slot for each, even where "a" and " a " mean the same
            // key.
            for (std::size_t i = 0; i < keys->size(); ++i) {
                EXPECT_EQ(values[i], doc.FindValueIn(*number, (*keys)[i])) << form << (*keys)[i];
                EXPECT_EQ(views[i], values[i]) << form << (*keys)[i];
            }
            EXPECT_EQ(values[0], "1") << form;
            EXPECT_EQ(values[5], "\xC3\xA4") << form;
            EXPECT_FALSE(values[3]) << form;
        }
    }
}

// The const calls still build a section's index on its first read, so simultaneous first reads are
// what this test is after. Each value names its place: K7 of [S3] is 307.
TEST(IniDocument, ThreadsCanReadOneDocumentAtOnce) {
    std::string bytes;
    for (int s = 0; s < 200; ++s) {
        bytes += "[S" + std::to_string(s) + "]\n";
        for (int k = 0; k < 50; ++k)
            bytes += "K" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\n";
    }
    const IniDocument doc = Parse(bytes);
    // One counter per thread, so no two threads write the same one; they are read after the joins.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // All four threads take the sections in the same order, so they tend to meet at unread
            // ones. k runs 0, 7 and so on to 49, eight keys a section.
            for (int s = 0; s < 200; ++s)
                for (int k = 0; k < 50; k += 7)
                    if (ValueOr(doc, "S" + std::to_string(s), "k" + std::to_string(k)) !=
                        std::to_string(s * 100 + k))
                        ++wrong[t];
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Unlike a lookup, the list keeps duplicates, bare lines and a line with an empty name. Blanks
// around name and value go, but quotes stay. An empty section gives an empty list, a missing one
// no list.
TEST(IniDocument, SectionLinesAreKeysAndBareLinesButNoComments) {
    const IniDocument doc = Parse("[s]\r\nname1=val1\r\nname2=\r\n; note\r\nname3\r\n\r\n"
                                  " name4 = \"val4\" \r\n=val5\r\nname1=dup\r\n[t]\r\nx=1\r\n");
    const std::vector<std::string> expected = {"name1=val1",     "name2=", "name3",
                                               "name4=\"val4\"", "=val5",  "name1=dup"};
    EXPECT_EQ(doc.SectionLines("S"), expected);
    EXPECT_EQ(Parse("[s]\r\n[t]\r\n").SectionLines("s"), std::vector<std::string>{});
    EXPECT_FALSE(Parse("[s]\r\n").SectionLines("missing"));
}

TEST(IniDocument, LineNumbersOfSectionsAndKeys) {
    // Every line end counts one line: CR LF, LF and a lone CR.
    const IniDocument doc = Parse("; top\r\n[s]\nkey=1\r\r\n Key = 2\n[t]\rx=3\n[S]\ny=4\n");
    EXPECT_EQ(doc.SectionLineNumber("S"), 2u);
    EXPECT_EQ(doc.KeyLineNumber("s", "KEY"), 3u);
    EXPECT_EQ(doc.SectionLineNumber("t"), 6u);
    EXPECT_EQ(doc.KeyLineNumber("t", "x"), 7u);
    EXPECT_FALSE(doc.KeyLineNumber("s", "y")); // only the first of duplicate sections is read
    EXPECT_FALSE(doc.KeyLineNumber("missing", "x"));
    EXPECT_FALSE(doc.SectionLineNumber("missing"));
}

TEST(IniDocument, WritingKeepsEveryOtherLineByteForByte) {
    struct Case {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // A replaced line is rewritten whole: "  k = old ; x" loses its indent and also "; x", which
    // is value text. New lines take the line end the file uses, or CR LF where it has none. A new
    // key goes before the section's trailing blank lines and leaves a missing final line end
    // missing, whereas a new section ends its lines. CR and LF each become one blank. Code page
    // 1252 has ü as 0xFC but lacks 日, which becomes '?'.
    const Case cases[] = {
        {"replace a value", "; top\r\n[s]\r\n  k = old ; x\r\nj=1\r\n", "S", "K", "new",
         "; top\r\n[s]\r\nk=new\r\nj=1\r\n"},
        {"replace the first of duplicates", "[s]\nk=1\nk=2\n", "s", "k", "3", "[s]\nk=3\nk=2\n"},
        {"new key after the section's last line", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s", "c", "3",
         "[s]\r\na=1\r\nc=3\r\n\r\n[t]\r\nb=2\r\n"},
        {"new key in a section without final line end", "[s]\na=1", "s", "b", "2", "[s]\na=1\nb=2"},
        {"new key after a bare header", "[s]", "s", "b", "2", "[s]\r\nb=2"},
        // A new section follows the last line directly, as Windows writes it; a blank line
        // already there stays.
        {"new section at the end", "[s]\na=1\n", "t", "b", "2", "[s]\na=1\n[t]\nb=2\n"},
        {"new section after a blank line", "[s]\na=1\n\n", "t", "b", "2", "[s]\na=1\n\n[t]\nb=2\n"},
        {"new section after a missing line end", "[s]\ra=1", "t", "b", "2", "[s]\ra=1\r[t]\rb=2\r"},
        {"new file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"line breaks in a value become blanks", "", "s", "k", "a\r\nb", "[s]\r\nk=a  b\r\n"},
        {"8-bit text encoded", "[s]\r\n", "s", "k", "\xC3\xBC\xE6\x97\xA5", "[s]\r\nk=\xFC?\r\n"},
        {"UTF-8 file stays UTF-8", "\xEF\xBB\xBF[s]\n", "s", "k", "\xC3\xBC",
         "\xEF\xBB\xBF[s]\nk=\xC3\xBC\n"},
        {"UTF-16 file stays UTF-16", std::string("\xFF\xFE[\0s\0]\0\n\0", 10), "s", "k", "v",
         std::string("\xFF\xFE[\0s\0]\0\n\0k\0=\0v\0\n\0", 18)},
        {"broken bytes elsewhere kept", "\x81\xFF\r\n[s]\r\nk=1\r\n\x00\x01\r\n", "s", "k", "2",
         "\x81\xFF\r\n[s]\r\nk=2\r\n\x00\x01\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.before).WithValue(c.section, c.key, c.value), c.after) << c.what;
}

TEST(IniDocument, EmptyingASectionKeepsItsHeaderAndTheRest) {
    const IniDocument doc =
        Parse("top=1\r\n[s]\r\na=1\r\n;c\r\nb\r\n\r\n[t]\r\nx=1\r\n[s]\r\ny=2\r\n");
    // Keys, comments and bare lines of the first [s] go, while the blank line before [t] and the
    // second [s] stay.
    EXPECT_EQ(doc.WithSectionEmptied("S"), "top=1\r\n[s]\r\n\r\n[t]\r\nx=1\r\n[s]\r\ny=2\r\n");
    EXPECT_EQ(Parse("[s]\na=1").WithSectionEmptied("s"), "[s]\n");
    // A missing section is created empty at the end.
    EXPECT_EQ(Parse("[s]\na=1").WithSectionEmptied("new"), "[s]\na=1\n[new]\n");
    EXPECT_EQ(Parse("").WithSectionEmptied("new"), "[new]\r\n");
}

TEST(IniDocument, SurvivesHostileInput) {
    // Large inputs: a 10 MB line and 100,000 sections; neither may fail or take long.
    const std::string longLine = "[s]\nk=" + std::string(10 << 20, 'x');
    EXPECT_EQ(Parse(longLine).FindValue("s", "k")->size(), std::size_t{10 << 20});
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    const IniDocument doc = Parse(many);
    // The last section, so its lookup has to get past 99,999 others.
    EXPECT_EQ(ValueOr(doc, "s99999", "k"), "99999");
    // Line ends alone, NULs alone, a UTF-16 mark with half a unit, a mark with nothing after it,
    // stacked brackets, and bytes that are never valid UTF-8. The results are discarded: the calls
    // only have to return.
    for (const std::string& bytes :
         {std::string("\r\r\r\n\n"), std::string(1000, '\0'), std::string("\xFF\xFE\x0D"),
          std::string("\xFE\xFF"), std::string("[[[]]]=]"), std::string("\xEF\xBB\xBF\xC0\x80")}) {
        const IniDocument odd = Parse(bytes);
        (void)odd.FindValue("s", "k");
        (void)odd.SectionLines("");
        (void)odd.WithValue("s", "k", "v");
    }
}

} // namespace
} // namespace qv
