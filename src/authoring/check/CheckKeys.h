#pragma once

#include "platform/ini/IniDocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CheckProblems;

// The parts a section plays in the definitions, as bits: a configuration's [Global], a
// screen, a button. A section may play several.
namespace SectionRole {
inline constexpr unsigned Global = 1;
inline constexpr unsigned Screen = 2;
inline constexpr unsigned Button = 4;
} // namespace SectionRole

// Checks the keys of one section (of `doc`, the file `dosFile` as the definitions name it)
// for the parts it plays: a key that no reader of those parts takes is reported, with the
// known key it is near ("did you mean 'Title'?"), and so is a numbered key of a screen
// (ButtonN, BitmapN) that a gap in the numbering hides.
void CheckSectionKeys(const IniDocument& doc, const std::string& dosFile,
                      const std::string& section, unsigned roles, CheckProblems& problems);

// The key of a button section that stands for a misspelt `known` key ('Targt' for
// "Target"), which CheckSectionKeys reports; nothing when there is none or the file cannot
// be read.
std::optional<std::string> MisspeltButtonKey(const std::string& dosFile, std::string_view section,
                                             std::string_view known);

// An INI file of the disc parsed as the program reads it (a DOS path); nothing when it is
// missing or no regular file.
std::optional<IniDocument> ReadIniDocument(const std::string& dosFile);

// The name of `known` that `name` is near, without regard to case: at most one edit apart
// (an added, dropped, changed or swapped letter), two for names of more than four letters.
// The nearest wins, the first of equals. Nothing when none is that near.
std::optional<std::string> NearestName(std::string_view name,
                                       const std::vector<std::string_view>& known);

} // namespace qv
