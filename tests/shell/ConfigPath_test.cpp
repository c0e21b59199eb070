/*
 * Checks how a locale id becomes a language key, and how that key picks a configuration path from
 * the dolang.ini of a disc. The key lookup is tested alone first, then the path for one locale,
 * then the list of configurations a disc offers. The lookups take no folder argument, so each test
 * sets up its DefinitionDisc before calling them. Paths come back as the map writes them, without
 * their outer blanks, and need not name an existing file.
 */
#include "platform/paths/DosPath.h"
#include "shell/ConfigPath.h"
#include "support/DefinitionDisc.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::DefinitionDisc;

TEST(LanguageKeyForLocaleTest, EveryRowOfTheTable) {
    // The ids are decimal here and hexadecimal further down: 3079 is 0x0C07, region 3 of language
    // 7, as 3 * 1024 + 7. English is split by region, with 1033 and 4105 giving USENGLISH and the
    // other ids listed giving UKENGLISH.
    const std::pair<uint32_t, const char*> rows[] = {
        {1030, "DANISH"},     {1031, "GERMAN"},     {2055, "GERMAN"},    {3079, "GERMAN"},
        {4103, "GERMAN"},     {5127, "GERMAN"},     {1033, "USENGLISH"}, {4105, "USENGLISH"},
        {2057, "UKENGLISH"},  {3081, "UKENGLISH"},  {5129, "UKENGLISH"}, {6153, "UKENGLISH"},
        {1034, "SPANISH"},    {2058, "SPANISH"},    {3082, "SPANISH"},   {1035, "FINNISH"},
        {1036, "FRENCH"},     {2060, "FRENCH"},     {3084, "FRENCH"},    {4108, "FRENCH"},
        {1039, "ICELANDIC"},  {1040, "ITALIAN"},    {2064, "ITALIAN"},   {1041, "JAPANESE"},
        {1043, "DUTCH"},      {2067, "DUTCH"},      {1044, "NORWEGIAN"}, {2068, "NORWEGIAN"},
        {1046, "PORTUGUESE"}, {2070, "PORTUGUESE"}, {1053, "SWEDISH"},
    };
    for (const auto& [id, key] : rows)
        EXPECT_EQ(LanguageKeyForLocale(id), key) << id;
}

TEST(LanguageKeyForLocaleTest, OtherIdsAndSortOrderBitsGiveDefault) {
    // The whole 32-bit id has to match. 0x10407 has 0x0407 in its low half, which alone would give
    // GERMAN, but the sort bits above it lead to DEFAULT.
    const uint32_t others[] = {
        0,          0x0412, // Korean
        0x10407,            // German (Germany), phone-book sort order
        0x2040A,            // Spanish with a sort id
        0x10000409, 0xFFFFFFFF, 0x80000407,
    };
    for (uint32_t id : others)
        EXPECT_EQ(LanguageKeyForLocale(id), "DEFAULT") << std::hex << id;
}

TEST(GetConfigPathTest, WithoutLanguageMapTheProgramFolder) {
    DefinitionDisc disc;
    EXPECT_EQ(GetConfigPathForLocale(0x0407), dos::ProgramFolder() + "\\qv.ini");
    EXPECT_EQ(GetConfigPath(), dos::ProgramFolder() + "\\qv.ini");
    // The lookup must not leave a map behind: an empty dolang.ini changes the answer from the
    // program folder to ".\Qv.ini".
    EXPECT_FALSE(disc.exists("dolang.ini"));
}

TEST(GetConfigPathTest, LanguageMapPicksTheEntry) {
    struct Case {
        uint32_t locale;
        const char* map;
        const char* path;
    };
    // The language's own entry is tried first, then DEFAULT, then the fixed ".\Qv.ini". For 0x0407
    // with an empty GERMAN entry the result is therefore en.ini, and 0x0412, which has no key of
    // its own, goes to DEFAULT although GERMAN is listed.
    const Case cases[] = {
        {0x0C07, "[Language]\nGERMAN=.\\german\\qv.ini\nDEFAULT=.\\Qv.ini\n", ".\\german\\qv.ini"},
        {0x0C07, "[language]\ngerman=  de.ini  \n", "de.ini"},
        {0x0416, "[Language]\nDEFAULT=D:\\menu\\en.ini\n", "D:\\menu\\en.ini"},
        {0x0816, "[Language]\n", ".\\Qv.ini"},
        {0x0816, "", ".\\Qv.ini"},
        {0x0407, "[Language]\nGERMAN=\nDEFAULT=en.ini\n", "en.ini"},
        {0x0412, "[Language]\nGERMAN=de.ini\nDEFAULT=en.ini\n", "en.ini"},
        {0x10407, "[Language]\nGERMAN=de.ini\nDEFAULT=en.ini\n", "en.ini"},
        {0x0409, "[Language]\nUSENGLISH=us.ini\nUKENGLISH=uk.ini\n", "us.ini"},
        {0x0809, "[Language]\nUSENGLISH=us.ini\nUKENGLISH=uk.ini\n", "uk.ini"},
    };
    for (const Case& c : cases) {
        // A new disc for each case, so no map from the case before can answer.
        DefinitionDisc disc;
        disc.write("dolang.ini", c.map);
        EXPECT_EQ(GetConfigPathForLocale(c.locale), c.path) << std::hex << c.locale << c.map;
    }
}

TEST(LanguageConfigurationsTest, EveryKeyALocaleCanGiveThenDefault) {
    DefinitionDisc disc;
    ASSERT_EQ(LanguageConfigurations().size(), 1u);
    EXPECT_EQ(LanguageConfigurations()[0].configPath, dos::ProgramFolder() + "\\qv.ini");

    // Unknown keys, blanks, case and duplicates; an empty value falls back to DEFAULT.
    disc.write("dolang.ini", "[Language]\n german = de.ini\nKLINGON=tlh.ini\nFRENCH=\n"
                             "GERMAN=other.ini\nDEFAULT=en.ini\n");
    // Five lines give three configurations: KLINGON is no key that a locale can give, and the
    // second GERMAN loses to the first.
    const std::vector<LanguageConfiguration> configurations = LanguageConfigurations();
    ASSERT_EQ(configurations.size(), 3u);
    EXPECT_EQ(configurations[0].languageKey, "GERMAN");
    EXPECT_EQ(configurations[0].configPath, "de.ini");
    EXPECT_EQ(configurations[1].languageKey, "FRENCH");
    EXPECT_EQ(configurations[1].configPath, "en.ini");
    EXPECT_EQ(configurations[2].languageKey, "DEFAULT");
    EXPECT_EQ(configurations[2].configPath, "en.ini");
}

TEST(LanguageConfigurationsTest, OneLanguageSelected) {
    DefinitionDisc disc;
    disc.write("dolang.ini", "[Language]\nGERMAN=de.ini\nDEFAULT=en.ini\n");
    // An empty key selects all configurations of the disc.
    EXPECT_EQ(SelectLanguageConfigurations("")->size(), 2u);
    const auto german = SelectLanguageConfigurations("german");
    ASSERT_TRUE(german && german->size() == 1);
    EXPECT_EQ((*german)[0].configPath, "de.ini");
    // FRENCH is not in the map but is a known key, so it is answered with the path of DEFAULT. An
    // unknown key gives no result at all instead of falling back.
    const auto french = SelectLanguageConfigurations("FRENCH");
    ASSERT_TRUE(french && french->size() == 1);
    EXPECT_EQ((*french)[0].configPath, "en.ini");
    EXPECT_FALSE(SelectLanguageConfigurations("KLINGON"));
}

} // namespace
} // namespace qv
