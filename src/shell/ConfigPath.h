#pragma once

#include <cstdint>
#include <string>

namespace qv {

// The configuration file for the language of the computer: the system's default locale is
// turned into a language key and looked up in the language map ".\dolang.ini"; without a
// map, the program's folder followed by "\qv.ini".
std::string GetConfigPath();

// The same for a given locale id.
std::string GetConfigPathForLocale(uint32_t localeId);

// The language key of a Windows locale id, compared as a whole 32-bit number (an id with
// sort-order bits matches no row), "DEFAULT" for every other id.
std::string LanguageKeyForLocale(uint32_t localeId);

} // namespace qv
