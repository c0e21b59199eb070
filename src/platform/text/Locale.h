#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The system's locale, as the Windows locale id that chooses a disc's language and the code
// page of its 8-bit texts.
namespace qv::sys {

// The system's default locale as a Windows locale id (1033 for en-US). The locale text is
// QUORVEL_SYSTEM_LOCALE when set (a test hook), else the system's configured locale, else
// the process locale.
uint32_t SystemDefaultLocaleId();
// The configured locale text: LANG, else LC_MESSAGES, of the first of the files that names
// one; then LC_ALL, LC_MESSAGES, LANG of the environment. Empty when none is set.
std::string SystemLocaleName(const std::vector<std::string>& localeFiles = {"/etc/locale.conf",
                                                                            "/etc/default/locale"});
// A POSIX locale text ('de_DE.UTF-8', 'de_DE@collation=phonebook') as a Windows locale id;
// 'C', 'POSIX' and an empty text count as en-US; an unknown locale gives 0.
uint32_t LocaleIdFromName(std::string_view localeName);

} // namespace qv::sys
