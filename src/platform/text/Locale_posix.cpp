/*
 * Finds the name of the system's locale and has ICU turn it into a Windows locale id.
 * SystemDefaultLocaleId picks the text, from the override variable or from SystemLocaleName, and
 * LocaleIdFromName strips it down to what ICU needs.
 */
#include "platform/text/Locale.h"

#include <cstdlib>
#include <fstream>
#include <unicode/uloc.h>

namespace qv::sys {
namespace {

constexpr uint32_t LocaleEnglishUS = 0x0409;

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value of KEY=value in a shell-style assignment file, quotes removed; empty if absent.
std::string AssignmentIn(const std::string& file, std::string_view key) {
    // A file that cannot be opened yields no lines, so it gives the same empty result as a missing
    // key.
    std::ifstream in(file);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        std::string_view text = Trim(line);
        if (text.substr(0, 7) == "export ")
            text = Trim(text.substr(7));
        if (text.empty() || text.front() == '#')
            continue;
        const size_t eq = text.find('=');
        // The whole name must match, so a LANGUAGE line is not taken for LANG.
        if (eq == std::string_view::npos || Trim(text.substr(0, eq)) != key)
            continue;
        std::string_view value = Trim(text.substr(eq + 1));
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        found = std::string(value); // the last assignment wins, as in a shell
    }
    return found;
}

// Unset and empty variables give the same result, so the caller passes over both.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

std::string SystemLocaleName(const std::vector<std::string>& localeFiles) {
    for (const auto& file : localeFiles) {
        // The file is read once per key, so a LANG line wins over LC_MESSAGES wherever the two
        // stand in it.
        for (const char* key : {"LANG", "LC_MESSAGES"}) {
            std::string value = AssignmentIn(file, key);
            if (!value.empty())
                return value;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = Environment(name);
        if (!value.empty())
            return value;
    }
    return {};
}

uint32_t LocaleIdFromName(std::string_view localeName) {
    // language_territory.codeset@modifier: the code set says nothing about the language,
    // a POSIX modifier ('@euro') neither; ICU keywords ('@collation=phonebook') give sort bits.
    std::string_view name = Trim(localeName);
    std::string_view keywords;
    // The '@' part is split off before the code set; otherwise cutting at the dot would lose it.
    // 'de_DE.UTF-8@collation=phonebook' becomes 'de_DE' and '@collation=phonebook', which are
    // joined again for ICU.
    if (const size_t at = name.find('@'); at != std::string_view::npos) {
        keywords = name.substr(at);
        name = name.substr(0, at);
        if (keywords.find('=') == std::string_view::npos)
            keywords = {};
    }
    if (const size_t dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    if (name.empty() || name == "C" || name == "POSIX")
        return LocaleEnglishUS;
    // A NUL inside the text would make ICU see only the part before it, as it takes a C string.
    if (name.size() + keywords.size() > 150 || name.find('\0') != std::string_view::npos ||
        keywords.find('\0') != std::string_view::npos)
        return 0;

    const std::string text = std::string(name) + std::string(keywords);
    char canonical[ULOC_FULLNAME_CAPACITY + 100] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_canonicalize(text.c_str(), canonical, sizeof canonical - 1, &status);
    // ICU reports a result that exactly fills the buffer as a warning, which U_FAILURE does not
    // catch.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return 0;
    return uloc_getLCID(canonical);
}

uint32_t SystemDefaultLocaleId() {
    const char* override = std::getenv("QUORVEL_SYSTEM_LOCALE");
    // A variable that is set but empty still overrides the system and gives en-US.
    return LocaleIdFromName(override ? std::string(override) : SystemLocaleName());
}

} // namespace qv::sys
