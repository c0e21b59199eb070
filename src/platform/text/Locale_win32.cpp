#include "platform/text/Locale.h"
#include "platform/text/Utf8Codec.h"

#include <cstdlib>
#include <windows.h>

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

// The Windows name of a sort order that a POSIX collation keyword asks for; empty for the
// default order or one Windows does not name.
std::string_view SortSuffix(std::string_view keywords) {
    struct Sort {
        std::string_view keyword, suffix;
    };
    constexpr Sort sorts[] = {{"@collation=phonebook", "_phoneb"},
                              {"@collation=traditional", "_tradnl"},
                              {"@collation=stroke", "_stroke"},
                              {"@collation=radical", "_radstr"}};
    for (const Sort& sort : sorts)
        if (keywords == sort.keyword)
            return sort.suffix;
    return {};
}

} // namespace

std::string SystemLocaleName(const std::vector<std::string>& /*localeFiles*/) {
    char name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SNAME, name, sizeof name) <= 0)
        return {};
    return name;
}

uint32_t LocaleIdFromName(std::string_view localeName) {
    // A POSIX locale text (language_territory.codeset@modifier) or a Windows one
    // (language-territory): the code set and POSIX modifiers say nothing about the language.
    std::string_view name = Trim(localeName);
    std::string_view keywords;
    if (const size_t at = name.find('@'); at != std::string_view::npos) {
        keywords = name.substr(at);
        name = name.substr(0, at);
    }
    if (const size_t dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    if (name.empty() || name == "C" || name == "POSIX")
        return LocaleEnglishUS;
    if (name.size() > 80 || name.find('\0') != std::string_view::npos)
        return 0;
    std::string windowsName(name);
    for (char& c : windowsName)
        if (c == '_')
            c = '-';
    windowsName += SortSuffix(keywords);
    const std::u16string wide = utf8::ToUtf16(windowsName);
    return LocaleNameToLCID(reinterpret_cast<const wchar_t*>(wide.c_str()),
                            LOCALE_ALLOW_NEUTRAL_NAMES);
}

uint32_t SystemDefaultLocaleId() {
    // QUORVEL_SYSTEM_LOCALE stands in for the system's locale in tests, as on Linux.
    if (const char* override = std::getenv("QUORVEL_SYSTEM_LOCALE"))
        return LocaleIdFromName(override);
    return GetSystemDefaultLCID();
}

} // namespace qv::sys
