// The profile functions' reads over a parsed document (the program's own INI engine):
// the same on every system.
#include "platform/ini/ProfileFile.h"

#include "platform/text/CodePage.h"

namespace qv::profile {
namespace {

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

Result CutResult(std::string_view text, std::size_t bufferChars, int codePage) {
    if (bufferChars == 0)
        return {};
    const std::string_view cut = CutToEightBit(text, bufferChars - 1, codePage);
    return {std::string(cut), static_cast<int>(EightBitLength(cut, codePage))};
}

// The same for a text of our own: kept without a copy when it fits.
Result CutResult(std::string&& text, std::size_t bufferChars, int codePage) {
    if (bufferChars == 0)
        return {};
    const std::size_t cut = CutToEightBit(text, bufferChars - 1, codePage).size();
    text.resize(cut);
    const int count = static_cast<int>(EightBitLength(text, codePage));
    return {std::move(text), count};
}

} // namespace

Result GetString(const IniDocument* doc, std::string_view section, std::string_view key,
                 std::string_view defaultValue, std::size_t bufferChars) {
    return GetStringIn(doc, doc ? doc->SectionNumber(section) : std::nullopt, key, defaultValue,
                       bufferChars);
}

Result GetStringIn(const IniDocument* doc, std::optional<std::size_t> sectionNumber,
                   std::string_view key, std::string_view defaultValue, std::size_t bufferChars) {
    const int codePage = doc ? doc->codePage() : SystemCodePage();
    if (doc && sectionNumber)
        if (std::optional<std::string> value = doc->FindValueIn(*sectionNumber, key))
            return CutResult(std::move(*value), bufferChars, codePage);
    return CutResult(TrimEnd(defaultValue), bufferChars, codePage);
}

Result GetSection(const IniDocument* doc, std::string_view section, std::size_t bufferChars) {
    if (!doc || bufferChars < 2)
        return {};
    const int codePage = doc->codePage();
    Result result;
    std::size_t used = 0; // 8-bit characters, without the final NUL
    const bool found = doc->VisitSectionLines(
        section, [&](std::string_view name, std::optional<std::string_view> value) {
            const std::size_t length =
                EightBitLength(name, codePage) + (value ? 1 + EightBitLength(*value, codePage) : 0);
            if (used + length + 1 <= bufferChars - 1) {
                result.text += name;
                if (value) {
                    result.text += '=';
                    result.text += *value;
                }
                result.text.push_back('\0');
                used += length + 1;
                return true;
            }
            // The first line that does not fit: what fits of it, and no more lines.
            std::string line(name);
            if (value) {
                line += '=';
                line += *value;
            }
            const std::string_view part = CutToEightBit(line, bufferChars - 2 - used, codePage);
            result.text += part;
            used += EightBitLength(part, codePage);
            return false;
        });
    if (!found)
        return {};
    result.count = static_cast<int>(used);
    return result;
}

bool SectionGivesLine(const IniDocument* doc, std::string_view section, std::size_t bufferChars) {
    if (!doc || bufferChars < 2)
        return false;
    const int codePage = doc->codePage();
    bool fits = false;
    // Only the first line counts: it either fits whole or is the part that is cut.
    doc->VisitSectionLines(
        section, [&](std::string_view name, std::optional<std::string_view> value) {
            const std::size_t length =
                EightBitLength(name, codePage) + (value ? 1 + EightBitLength(*value, codePage) : 0);
            fits = length + 1 <= bufferChars - 1;
            return false;
        });
    return fits;
}

} // namespace qv::profile
