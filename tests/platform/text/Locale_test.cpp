/*
 * Checks how a POSIX locale name is found and turned into a Windows locale identifier. One test
 * maps names to numbers, one takes the name from configuration files and then from the
 * environment, and the last reads the identifier of a locale given in a variable. Environment
 * variables belong to the whole process, so the tests set those they depend on themselves.
 */
#include "platform/text/Locale.h"
#include "support/ScopedVariable.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace qv::sys {
namespace {

using test::ScopedVariable;

TEST(Locale, LocaleIdFromName) {
    struct Case {
        const char* name;
        uint32_t lcid;
    };
    // The codeset after the dot changes nothing, but a collation modifier does: de_DE gives 0x0407
    // and its phonebook order 0x10407. C, POSIX and the empty name count as US English, while an
    // unknown name gives 0.
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"de_AT", 0x0C07},
        {"de_DE@collation=phonebook", 0x10407},
        {"de_DE.UTF-8@euro", 0x0407},
        {"en_US.UTF-8", 0x0409},
        {"en_GB", 0x0809},
        {"es_ES", 0x0C0A},
        {"es_ES@collation=traditional", 0x040A},
        {"ja_JP.eucJP", 0x0411},
        {"ko_KR.UTF-8", 0x0412},
        {"pt_BR", 0x0416},
        {"C", 0x0409},
        {"C.UTF-8", 0x0409},
        {"POSIX", 0x0409},
        {"", 0x0409},
        {"xx_YY", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleIdFromName(c.name), c.lcid) << c.name;
    EXPECT_EQ(LocaleIdFromName(std::string(100000, 'a')), 0u);
    // The explicit length keeps the NUL and the letters after it in the name.
    EXPECT_EQ(LocaleIdFromName(std::string("de\0DE", 5)), 0u);
    EXPECT_EQ(LocaleIdFromName("\xff\xfe@=\xc3"), 0u);
}

TEST(Locale, SystemLocaleFromTheFilesThenTheProcess) {
    const test::ScratchDir folder;
    // LC_ALL starts unset because it outranks the other two variables, as the nl_NL step shows.
    const ScopedVariable lcAll("LC_ALL", std::nullopt);
    const ScopedVariable lcMessages("LC_MESSAGES", "fr_FR.UTF-8");
    const ScopedVariable lang("LANG", "it_IT.UTF-8");
    folder.write("locale.conf", "# system\nLANG=\"de_DE.UTF-8\"\n");
    folder.write("messages", "LC_MESSAGES='da_DK'\n");
    // This file exists but sets neither LANG nor LC_MESSAGES, so the search passes over it as if
    // it were missing.
    folder.write("empty", "LC_TIME=en_GB\n");
    const std::string conf = folder.file("locale.conf");
    const std::string messagesOnly = folder.file("messages");
    const std::string empty = folder.file("empty");
    const std::string missing = folder.file("missing");

    // The first file that names a locale wins, even over LC_MESSAGES, which says fr_FR here.
    EXPECT_EQ(SystemLocaleName({conf, messagesOnly}), "de_DE.UTF-8");
    EXPECT_EQ(SystemLocaleName({missing, messagesOnly}), "da_DK");
    EXPECT_EQ(SystemLocaleName({empty, missing}), "fr_FR.UTF-8");
    lcAll.Set("nl_NL");
    EXPECT_EQ(SystemLocaleName({empty}), "nl_NL");
    lcAll.Set(std::nullopt);
    lcMessages.Set(std::nullopt);
    EXPECT_EQ(SystemLocaleName({empty}), "it_IT.UTF-8");
    lang.Set(std::nullopt);
    EXPECT_EQ(SystemLocaleName({empty}), "");
}

TEST(Locale, SystemDefaultLocaleIdCanBeGivenByATest) {
    const ScopedVariable locale("QUORVEL_SYSTEM_LOCALE", "de_CH.UTF-8");
    EXPECT_EQ(SystemDefaultLocaleId(), 0x0807u);
    locale.Set("de_DE@collation=phonebook");
    // The second value must be seen too, so a result kept from the first call would fail here.
    EXPECT_EQ(SystemDefaultLocaleId(), 0x10407u);
}

} // namespace
} // namespace qv::sys
