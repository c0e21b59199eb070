/*
 * Finds the configuration file for a language in two steps: a locale id becomes a language key
 * through a fixed table, and the key becomes a path through the language map. The functions that
 * list or select configurations resolve their keys through the same lookup as start-up, so both
 * arrive at the same file for a key. The map is looked for on each call, and its absence is a
 * normal case with a path of its own.
 */
#include "shell/ConfigPath.h"

#include "platform/paths/DosPath.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/Locale.h"
#include "platform/text/TextCase.h"
#include "services/QVUtilities.h"
#include "services/SectionList.h"
#include "services/SettingsMgr.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qv {

namespace {

constexpr const char* LanguageMapPath = ".\\dolang.ini";
constexpr const char* LanguageSection = "Language";

// Several ids may share a key: 0x0407 and 0x0807 both give GERMAN. The size must match the number
// of rows, since a spare row would hold a null name that IsLanguageKey cannot compare. A new name
// here is also accepted in the map and as a tool's argument.
constexpr std::array<std::pair<uint32_t, const char*>, 31> LanguageKeys{{
    {0x0406, "DANISH"},     {0x0407, "GERMAN"},     {0x0807, "GERMAN"},    {0x0C07, "GERMAN"},
    {0x1007, "GERMAN"},     {0x1407, "GERMAN"},     {0x0409, "USENGLISH"}, {0x1009, "USENGLISH"},
    {0x0809, "UKENGLISH"},  {0x0C09, "UKENGLISH"},  {0x1409, "UKENGLISH"}, {0x1809, "UKENGLISH"},
    {0x040A, "SPANISH"},    {0x080A, "SPANISH"},    {0x0C0A, "SPANISH"},   {0x040B, "FINNISH"},
    {0x040C, "FRENCH"},     {0x080C, "FRENCH"},     {0x0C0C, "FRENCH"},    {0x100C, "FRENCH"},
    {0x040F, "ICELANDIC"},  {0x0410, "ITALIAN"},    {0x0810, "ITALIAN"},   {0x0411, "JAPANESE"},
    {0x0413, "DUTCH"},      {0x0813, "DUTCH"},      {0x0414, "NORWEGIAN"}, {0x0814, "NORWEGIAN"},
    {0x0416, "PORTUGUESE"}, {0x0816, "PORTUGUESE"}, {0x041D, "SWEDISH"},
}};

// Compares case exactly, so callers pass upper case. DEFAULT is not in the table and gives false,
// which is why LanguageConfigurations adds it itself.
bool IsLanguageKey(std::string_view key) {
    return std::any_of(LanguageKeys.begin(), LanguageKeys.end(),
                       [&](const auto& row) { return key == row.second; });
}

} // namespace

std::string LanguageKeyForLocale(uint32_t localeId) {
    for (const auto& [id, key] : LanguageKeys) {
        if (id == localeId)
            return key;
    }
    return "DEFAULT";
}

std::string GetConfigPath() {
    return GetConfigPathForLocale(sys::SystemDefaultLocaleId());
}

std::string GetConfigPathForLocale(uint32_t localeId) {
    return GetConfigPathForLanguageKey(LanguageKeyForLocale(localeId));
}

std::string GetConfigPathForLanguageKey(const std::string& languageKey) {
    // Without a map the key plays no part: GERMAN and DEFAULT give the same file.
    if (!FileExists(LanguageMapPath))
        return dos::ProgramFolder() + "\\qv.ini";

    SettingsMgr languageMap;
    languageMap.SetPath(SettingsMgrConst::SM_INI, LanguageMapPath);
    const std::string path = languageMap.GetStr(LanguageSection, languageKey);
    // An empty value counts as a missing key, so "GERMAN=" also falls through to DEFAULT's file.
    if (!path.empty())
        return path;
    return languageMap.GetStr(LanguageSection, "DEFAULT", ".\\Qv.ini");
}

std::vector<LanguageConfiguration> LanguageConfigurations() {
    std::vector<std::string> keys;
    if (FileExists(LanguageMapPath)) {
        SettingsMgr languageMap;
        languageMap.SetPath(SettingsMgrConst::SM_INI, LanguageMapPath);
        SectionList entries;
        int count = 0;
        languageMap.GetSection(LanguageSection, entries, &count);
        // The list counts from 1. An entry is cut before its '=', trimmed and put in upper case,
        // so "german = .\de.ini" gives GERMAN; an entry without '=' is taken whole.
        for (int i = 1; i <= count; ++i) {
            const std::string& entry = entries[i];
            const std::string key =
                UpperCase(TrimBlanks(std::string_view(entry).substr(0, entry.find('='))));
            // Drops names that no locale gives, DEFAULT among them, and keeps the first of
            // repeated keys, which preserves the map's order.
            if (IsLanguageKey(key) && std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
    }
    // Added with or without a map, so the result is never empty and DEFAULT comes last, once.
    keys.push_back("DEFAULT");
    std::vector<LanguageConfiguration> configurations;
    for (const std::string& key : keys)
        configurations.push_back({key, GetConfigPathForLanguageKey(key)});
    return configurations;
}

std::optional<std::vector<LanguageConfiguration>>
SelectLanguageConfigurations(const std::string& languageKey) {
    std::vector<LanguageConfiguration> configurations = LanguageConfigurations();
    if (languageKey.empty())
        return configurations;
    const std::string key = UpperCase(languageKey);
    // This also finds DEFAULT, which the list always contains although IsLanguageKey refuses it.
    for (const LanguageConfiguration& configuration : configurations) {
        if (configuration.languageKey == key)
            return std::vector<LanguageConfiguration>{configuration};
    }
    // A language of the table that the map leaves out takes DEFAULT's file.
    if (IsLanguageKey(key))
        return std::vector<LanguageConfiguration>{{key, GetConfigPathForLanguageKey(key)}};
    // Nothing, rather than an empty list, marks a key that is unknown to both the map and the
    // table.
    return std::nullopt;
}

} // namespace qv
