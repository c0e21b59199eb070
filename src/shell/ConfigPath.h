#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The configuration file for the language of the computer: the system's default locale is
// turned into a language key and looked up in the language map ".\dolang.ini"; without a
// map, the program's folder followed by "\qv.ini".
std::string GetConfigPath();

// The same for a given locale id.
std::string GetConfigPathForLocale(uint32_t localeId);

// The same for a language key ("GERMAN", "DEFAULT"; any case).
std::string GetConfigPathForLanguageKey(const std::string& languageKey);

// One configuration that the language map can choose.
struct LanguageConfiguration {
    std::string languageKey; // upper case; "DEFAULT" for every other language
    std::string configPath;
};

// Every configuration the language map can choose: one for each language key of the map
// that some locale gives, in the map's order, then DEFAULT. Without a map, DEFAULT alone.
std::vector<LanguageConfiguration> LanguageConfigurations();

// The configurations a tool takes for `--lang KEY`: all of them for an empty key, else the
// one of that key (any case). Nothing when the key is neither in the map nor a language key.
std::optional<std::vector<LanguageConfiguration>>
SelectLanguageConfigurations(const std::string& languageKey);

// The language key of a Windows locale id, compared as a whole 32-bit number (an id with
// sort-order bits matches no row), "DEFAULT" for every other id.
std::string LanguageKeyForLocale(uint32_t localeId);

} // namespace qv
