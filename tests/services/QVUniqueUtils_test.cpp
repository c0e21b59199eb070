/*
 * Checks the helpers for specs, texts whose fields are parted by bars. One group splits and
 * completes 'file|section' specs and asks whether such a section has entries, using real files in
 * a temporary current directory. The other applies font specs to a FakeControl and writes them
 * back, comparing the whole state of the control afterwards. ApplyFontSpec shares the state of
 * GetToken, so two tests start a tokenization of their own first to see what a call does to it.
 */
#include "platform/base/Error.h"
#include "services/MParse.h"
#include "services/QVUniqueUtils.h"
#include "support/DefinitionDisc.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace qv {
namespace {

struct SpecCase {
    std::string spec;
    std::string file;
    std::string section;
};

void PrintTo(const SpecCase& c, std::ostream* out) {
    *out << "'" << c.spec << "'";
}

class SpecParts : public testing::TestWithParam<SpecCase> {};

TEST_P(SpecParts, SplitAtTheFirstBar) {
    EXPECT_EQ(SpecFile(GetParam().spec), GetParam().file);
    EXPECT_EQ(SpecSection(GetParam().spec), GetParam().section);
}

// A spec without a bar is all section, and later bars belong to the section: "a.ini|x|y" has the
// section "x|y". Blanks around the parts are kept.
INSTANTIATE_TEST_SUITE_P(
    Specs, SpecParts,
    testing::Values(SpecCase{"a.ini|Main", "a.ini", "Main"}, SpecCase{"Main", "", "Main"},
                    SpecCase{"|Main", "", "Main"}, SpecCase{"a.ini|", "a.ini", ""},
                    SpecCase{"a.ini|x|y", "a.ini", "x|y"}, SpecCase{"", "", ""},
                    SpecCase{"|", "", ""}, SpecCase{" a.ini | Main ", " a.ini ", " Main "},
                    SpecCase{"D:\\menu\\screens.ini|Main", "D:\\menu\\screens.ini", "Main"}));

TEST(QualifySpec, CompletesOnlyBareNames) {
    EXPECT_EQ(QualifySpec("a.ini", "Main"), "a.ini|Main");
    EXPECT_EQ(QualifySpec("a.ini", "b.ini|Main"), "b.ini|Main");
    // An empty file part still counts as qualified because the bar is there, so "a.ini" is not put
    // in front.
    EXPECT_EQ(QualifySpec("a.ini", "|Main"), "|Main");
    EXPECT_EQ(QualifySpec("a.ini", ""), "a.ini|");
    EXPECT_EQ(QualifySpec("", "Main"), "|Main");
}

// The text is cut at its first double quote, so one that begins with a quote becomes empty. A NUL
// between other characters turns into a space, and blanks and NULs at the ends go. The first case
// is 14 characters padded with 242 NULs to 256.
TEST(CleanApiString, KeepsOnlyThePath) {
    struct Case {
        std::string text;
        std::string clean;
    };
    const Case cases[] = {
        {"C:\\App\\app.exe" + std::string(242, '\0'), "C:\\App\\app.exe"},
        {std::string(256, '\0'), ""},
        {"C:\\App\\app.exe\" %1", "C:\\App\\app.exe"},
        {"\"C:\\App\\app.exe\"", ""},
        {"  C:\\My App\\a.exe  ", "C:\\My App\\a.exe"},
        {std::string("C:\\a\0b\0\0", 8), "C:\\a b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The call changes its argument in place, so it works on a copy of the constant case.
        std::string text = c.text;
        CleanApiString(text);
        EXPECT_EQ(text, c.clean);
    }
}

// A control with the seven font properties; it can be told to refuse some values.
class FakeControl : public FontProperties {
public:
    std::string name{"Old"};
    double size{9};
    bool bold{false};
    bool italic{false};
    bool strikethrough{false};
    bool underline{false};
    int32_t colour{0x123456};
    // The name that setFontName refuses. It starts empty, so a default fake refuses an empty name.
    std::string refusedName;
    bool refusesSizes{false};

    std::string fontName() const override { return name; }
    void setFontName(const std::string& n) override {
        if (n == refusedName)
            throw InvalidArgumentError();
        name = n;
    }
    double fontSize() const override { return size; }
    void setFontSize(double points) override {
        // Zero and negative sizes are refused, but infinity passes this check.
        if (refusesSizes || points <= 0)
            throw InvalidArgumentError();
        size = points;
    }
    bool fontBold() const override { return bold; }
    void setFontBold(bool on) override { bold = on; }
    bool fontItalic() const override { return italic; }
    void setFontItalic(bool on) override { italic = on; }
    bool fontStrikethrough() const override { return strikethrough; }
    void setFontStrikethrough(bool on) override { strikethrough = on; }
    bool fontUnderline() const override { return underline; }
    void setFontUnderline(bool on) override { underline = on; }
    int32_t textColour() const override { return colour; }
    void setTextColour(int32_t c) override { colour = c; }

    // Compares the seven properties and leaves out the refusal settings, so a control told to
    // refuse a name can still equal one built by Expect.
    bool operator==(const FakeControl& o) const {
        return name == o.name && size == o.size && bold == o.bold && italic == o.italic &&
               strikethrough == o.strikethrough && underline == o.underline && colour == o.colour;
    }
};

// Lets googletest print both controls when a comparison fails.
std::ostream& operator<<(std::ostream& out, const FakeControl& c) {
    return out << c.name << "|" << c.size << "|" << c.bold << "|" << c.italic << "|"
               << c.strikethrough << "|" << c.underline << "|" << c.colour;
}

struct FontCase {
    const char* name;
    std::string spec;
    FakeControl expected; // starting from a default FakeControl
};

void PrintTo(const FontCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds the expected state in the order of the spec's fields: name, size, bold, italic,
// strikethrough, underline, colour.
FakeControl Expect(std::string name, double size, bool bold, bool italic, bool strike,
                   bool underline, int32_t colour) {
    FakeControl c;
    c.name = std::move(name);
    c.size = size;
    c.bold = bold;
    c.italic = italic;
    c.strikethrough = strike;
    c.underline = underline;
    c.colour = colour;
    return c;
}

class ApplyFontSpecCases : public testing::TestWithParam<FontCase> {};

TEST_P(ApplyFontSpecCases, SetsThePropertiesOfTheFieldsPresent) {
    FakeControl control;
    ApplyFontSpec(control, GetParam().spec);
    EXPECT_EQ(control, GetParam().expected);
}

// Must equal the initial colour of FakeControl; it marks rows in which the spec leaves the colour
// alone.
constexpr int32_t Unchanged = 0x123456;

INSTANTIATE_TEST_SUITE_P(
    Specs, ApplyFontSpecCases,
    testing::Values(
        FontCase{"ConfigDefault", "Arial|12|- 1|0|0|0",
                 Expect("Arial", 12, true, false, false, false, Unchanged)},
        FontCase{"NameOnly", "Arial", Expect("Arial", 9, false, false, false, false, Unchanged)},
        FontCase{"HexColour", "Arial|12|0|0|0|0|&HFF",
                 Expect("Arial", 12, false, false, false, false, 255)},
        FontCase{"AllSeven", "  Times New Roman  |9.75|0|-1|-1|1|16777215",
                 Expect("Times New Roman", 9.75, false, true, true, true, 16777215)},
        FontCase{"EmptyFieldShiftsTheRest", "Arial||1",
                 Expect("Arial", 1, false, false, false, false, Unchanged)},
        FontCase{"BlankFieldLeavesItsProperty", "Arial| |1",
                 Expect("Arial", 9, true, false, false, false, Unchanged)},
        FontCase{"BlankNameLeavesTheName", "  |14",
                 Expect("Old", 14, false, false, false, false, Unchanged)},
        FontCase{"LeadingBarShiftsTheSizeIntoTheName", "|12",
                 Expect("12", 9, false, false, false, false, Unchanged)},
        FontCase{"NumericValuesOfFields", "Arial|1 2pt|x|2|0.0|-0.5",
                 Expect("Arial", 12, false, true, false, true, Unchanged)},
        FontCase{"ColourThatIsNotANumberIsSkipped", "Arial|12|0|0|0|0|red",
                 Expect("Arial", 12, false, false, false, false, Unchanged)},
        FontCase{"ColourWithTrailingTextIsSkipped", "Arial|12|0|0|0|0|12abc",
                 Expect("Arial", 12, false, false, false, false, Unchanged)},
        FontCase{"ColourOutOfRangeIsSkipped", "Arial|12|0|0|0|0|&H100000000",
                 Expect("Arial", 12, false, false, false, false, Unchanged)},
        FontCase{"ColourWrapsAt32Bits", "Arial|12|0|0|0|0|&HFFFFFFFF",
                 Expect("Arial", 12, false, false, false, false, -1)},
        FontCase{"RefusedSizeIsSkipped", "Arial|0|-1",
                 Expect("Arial", 9, true, false, false, false, Unchanged)},
        FontCase{"InfiniteSizeIsSkipped", "Arial|1e400|-1",
                 Expect("Arial", 9, true, false, false, false, Unchanged)},
        FontCase{"FieldsBeyondSevenAreIgnored", "Arial|12|0|0|0|0|1|2|3",
                 Expect("Arial", 12, false, false, false, false, 1)},
        FontCase{"QuotedField", "Arial|\"12\"|-1",
                 Expect("Arial", 12, true, false, false, false, Unchanged)},
        FontCase{"OnlyBars", "|||", Expect("Old", 9, false, false, false, false, Unchanged)}),
    [](const testing::TestParamInfo<FontCase>& info) { return info.param.name; });

// A refused name must not end the call: the fallback name is set and the size and bold fields
// still apply.
TEST(ApplyFontSpec, RefusedNameBecomesSystemAndTheFieldsGoOn) {
    FakeControl control;
    control.refusedName = "NoSuchFont";
    ApplyFontSpec(control, "NoSuchFont|14|-1");
    EXPECT_EQ(control, Expect("system", 14, true, false, false, false, Unchanged));
}

TEST(ApplyFontSpec, EmptySpecChangesNothingAndLeavesTheTokenizerAlone) {
    std::string delims = "|";
    // Leaves a tokenization half done. GetToken with an empty text carries on with the previous
    // one, so getting "B" at the end proves that the empty spec never started a new text.
    ASSERT_EQ(GetToken("A|B|C", delims), "A");
    FakeControl control;
    ApplyFontSpec(control, "");
    EXPECT_EQ(control, FakeControl());
    EXPECT_EQ(GetToken("", delims), "B");
}

TEST(ApplyFontSpec, SpecTooLongForTheTokenizerSetsSystemOnly) {
    std::string delims = "|";
    // Loads the tokenizer with fields of 1. If ApplyFontSpec went on reading after its own spec
    // was rejected, these would show up as a size of 1 and flags switched on.
    ASSERT_EQ(GetToken("Other|1|1|1|1|1|1", delims), "Other");
    FakeControl control;
    ApplyFontSpec(control, "Arial|12|" + std::string(40000, 'x'));
    EXPECT_EQ(control, Expect("system", 9, false, false, false, false, Unchanged));
}

// Flags are written as -1 or 0 and the colour as a signed decimal number.
TEST(GetFontSpec, WritesAllSevenFields) {
    FakeControl control = Expect("Arial", 12, true, false, false, false, 0);
    EXPECT_EQ(GetFontSpec(control), "Arial|12|-1|0|0|0|0");
    control = Expect("Times New Roman", 9.75, false, true, true, true, 16777215);
    EXPECT_EQ(GetFontSpec(control), "Times New Roman|9.75|0|-1|-1|-1|16777215");
    control.colour = -1;
    control.size = 8.25;
    EXPECT_EQ(GetFontSpec(control), "Times New Roman|8.25|0|-1|-1|-1|-1");
}

TEST(GetFontSpec, WritesSizesInTheShortestForm) {
    // 8.2f widened to double is about 8.1999998, yet "8.2" is expected, so sizes must not be
    // written with the full precision of a double. The 1193046 in the expected text is the default
    // colour 0x123456.
    const std::pair<double, const char*> cases[] = {{12, "12"},     {8.25, "8.25"}, {9.75, "9.75"},
                                                    {6.75, "6.75"}, {8.2f, "8.2"},  {10.1, "10.1"},
                                                    {72, "72"},     {0.5, "0.5"}};
    for (const auto& [size, text] : cases) {
        FakeControl control;
        control.size = size;
        EXPECT_EQ(GetFontSpec(control), std::string("Old|") + text + "|0|0|0|0|1193046");
    }
}

// The two functions must agree on field order and number format. The target differs from the
// source in its name, size, italic, underline and colour, so a lost field would show.
TEST(GetFontSpec, AppliedToAnotherControlCopiesAllSeven) {
    const FakeControl source = Expect("Liberation Sans", 8.25, false, true, false, true, 65280);
    FakeControl target;
    ApplyFontSpec(target, GetFontSpec(source));
    EXPECT_EQ(target, source);
}

// A temporary folder that is the current directory while the test runs, so that relative
// specs such as 'a.ini|Main' name its files.
class SpecExistsTest : public testing::Test {
protected:
    void write(const std::string& name, const std::string& text) const { m_disc.write(name, text); }
    std::filesystem::path file(const std::string& name) const { return m_disc.folder() / name; }

private:
    qv::test::DefinitionDisc m_disc;
};

TEST_F(SpecExistsTest, TrueOnlyForASectionWithEntries) {
    // [Empty] is followed directly by [Next], so its test fails if entries of the next section are
    // counted. File and section names match without regard to case.
    write("a.ini", "[Main]\r\nTitle=Hello\r\n[Empty]\r\n[Next]\r\nx=1\r\n");
    EXPECT_TRUE(SpecExists("a.ini|Main"));
    EXPECT_TRUE(SpecExists("A.INI|main"));
    EXPECT_TRUE(SpecExists("a.ini|Next"));
    EXPECT_FALSE(SpecExists("a.ini|Empty"));
    EXPECT_FALSE(SpecExists("a.ini|Missing"));
    EXPECT_FALSE(SpecExists("a.ini|"));
    EXPECT_FALSE(SpecExists("Main"));
}

// The answer must stay true when the section is larger than the buffer used to look at it; here it
// has 45 entries, k0 to k44.
TEST_F(SpecExistsTest, SectionWithMoreEntriesThanTheProbeHolds) {
    std::string text = "[Big]\n";
    for (int i = 0; i < 45; ++i)
        text += "k" + std::to_string(i) + "=v\n";
    write("big.ini", text);
    EXPECT_TRUE(SpecExists("big.ini|Big"));
}

// What counts is an entry that a section read gives whole: a bare line does, a first line
// too long for the read's 32000 characters does not.
TEST_F(SpecExistsTest, FirstLineMustBeGivenWholeBySectionRead) {
    // With "k=" in front, the line in [Fits] has 31998 characters and the one in [TooLong] 31999,
    // which sets the limit between them. The entry short=1 after the long line does not make that
    // section count.
    write("c.ini", "[Bare]\r\n; note\r\nalone\r\n[Fits]\r\nk=" + std::string(31996, 'v') +
                       "\r\n[TooLong]\r\nk=" + std::string(31997, 'v') + "\r\nshort=1\r\n");
    EXPECT_TRUE(SpecExists("c.ini|Bare"));
    EXPECT_TRUE(SpecExists("c.ini|Fits"));
    EXPECT_FALSE(SpecExists("c.ini|TooLong"));
}

TEST_F(SpecExistsTest, MissingFileIsFalseAndNotCreated) {
    EXPECT_FALSE(SpecExists("missing.ini|Main"));
    // Asking must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(file("missing.ini")));
}

TEST_F(SpecExistsTest, ExistingFileIsLeftUntouched) {
    const std::string text = "[Other]\nx=1\n";
    write("b.ini", text);
    // Size and modification time are both compared, so a rewrite with the same contents is noticed
    // too where the clock of the file system is fine enough.
    const auto before = std::filesystem::last_write_time(file("b.ini"));
    EXPECT_FALSE(SpecExists("b.ini|Main"));
    EXPECT_EQ(std::filesystem::file_size(file("b.ini")), text.size());
    EXPECT_EQ(std::filesystem::last_write_time(file("b.ini")), before);
}

} // namespace
} // namespace qv
