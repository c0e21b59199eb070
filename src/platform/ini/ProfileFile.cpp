// Reading values and sections of a parsed document as the profile functions give them, the
// same on every system; the reads over paths and the files themselves are the system's
// (ProfileFile_posix.cpp, ProfileFile_win32.cpp).
#include "platform/ini/ProfileFile.h"

#include "platform/text/CodePage.h"

#include <algorithm>

namespace qv::profile {
namespace {

// Only blanks and tabs at the end go: "a b \t" becomes "a b", and a text of nothing but blanks
// becomes empty.
std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The buffer size includes the final NUL, so one character less is kept. The count is in 8-bit
// characters while the text is UTF-8, so the two can differ: in a single-byte code page such as
// 1252, "é" takes two bytes of the text but counts as one.
BufferText CutText(std::string_view text, std::size_t bufferChars, int codePage) {
    // A size of 0 has no room even for the NUL, and subtracting 1 from it would wrap round to a
    // huge limit.
    if (bufferChars == 0)
        return {};
    const std::string_view cut = CutToEightBit(text, bufferChars - 1, codePage);
    return {std::string(cut), static_cast<int>(EightBitLength(cut, codePage))};
}

// The same for a text of our own, cut where it stands.
void CutInPlace(std::string& text, std::size_t bufferChars, int codePage) {
    // The cut is a prefix of the text, so shortening to its size is enough and nothing is copied.
    text.resize(bufferChars == 0 ? 0 : CutToEightBit(text, bufferChars - 1, codePage).size());
}

// The same giving the count: kept without a copy when it fits.
BufferText CutText(std::string&& text, std::size_t bufferChars, int codePage) {
    if (bufferChars == 0)
        return {};
    CutInPlace(text, bufferChars, codePage);
    // Counted before the text is moved into the result, as the move may leave it empty.
    const int count = static_cast<int>(EightBitLength(text, codePage));
    return {std::move(text), count};
}

} // namespace

BufferText GetString(const IniDocument* doc, std::string_view section, std::string_view key,
                     std::string_view defaultValue, std::size_t bufferChars) {
    // Without a document there is no section to look for, and GetStringIn then gives the default.
    return GetStringIn(doc, doc ? doc->SectionNumber(section) : std::nullopt, key, defaultValue,
                       bufferChars);
}

BufferText GetStringIn(const IniDocument* doc, std::optional<std::size_t> sectionNumber,
                       std::string_view key, std::string_view defaultValue,
                       std::size_t bufferChars) {
    const int codePage = doc ? doc->CodePage() : SystemCodePage();
    // A key that is present with an empty value gives that empty value; the default is only for a
    // missing document, section or key. The default loses its trailing blanks, a found value is
    // cut as it is.
    if (doc && sectionNumber)
        if (std::optional<std::string> value = doc->FindValueIn(*sectionNumber, key))
            return CutText(std::move(*value), bufferChars, codePage);
    return CutText(TrimEnd(defaultValue), bufferChars, codePage);
}

std::vector<std::optional<BufferText>> GetStringsIn(const IniDocument* doc,
                                                    std::optional<std::size_t> sectionNumber,
                                                    std::span<const std::string_view> keys,
                                                    std::size_t bufferChars) {
    // One slot for each key, in the order of `keys`. A slot stays empty for a missing key, so
    // callers can tell it from a key whose value is empty.
    std::vector<std::optional<BufferText>> results(keys.size());
    if (!doc || !sectionNumber)
        return results;
    std::vector<std::optional<std::string>> values = doc->FindValuesIn(*sectionNumber, keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (values[i])
            results[i] = CutText(std::move(*values[i]), bufferChars, doc->CodePage());
    return results;
}

void GetTextViewsIn(const IniDocument* doc, std::optional<std::size_t> sectionNumber,
                    const IniKeyNames& keys, std::size_t bufferChars,
                    std::span<std::optional<std::string_view>> texts,
                    IniDocument::DecodedTexts& decoded) {
    if (!doc || !sectionNumber) {
        // The caller may pass the same span again, so views left from an earlier read are cleared
        // here.
        std::fill(texts.begin(), texts.end(), std::nullopt);
        return;
    }
    doc->FindViewsIn(*sectionNumber, keys, texts, decoded);
    // The views are only narrowed, nothing is copied here, so the storage FindViewsIn pointed them
    // at must outlive their use.
    for (std::optional<std::string_view>& text : texts)
        if (text)
            *text = bufferChars == 0 ? std::string_view()
                                     : CutToEightBit(*text, bufferChars - 1, doc->CodePage());
}

// The result is a view into `defaultValue`, which the caller has to keep alive. There is no
// document to ask for a code page, so the system's is used.
std::string_view DefaultText(std::string_view defaultValue, std::size_t bufferChars) {
    if (bufferChars == 0)
        return {};
    const int codePage = SystemCodePage();
    const std::string_view cut = CutToEightBit(TrimEnd(defaultValue), bufferChars - 1, codePage);
    return EightBitLength(cut, codePage) > 0 ? cut : std::string_view();
}

std::vector<std::optional<std::string>> GetTextsIn(const IniDocument* doc,
                                                   std::optional<std::size_t> sectionNumber,
                                                   const IniKeyNames& keys,
                                                   std::size_t bufferChars) {
    // Still one empty slot per name, so that callers can index the result by key even when nothing
    // was found.
    if (!doc || !sectionNumber)
        return std::vector<std::optional<std::string>>(keys.Count());
    std::vector<std::optional<std::string>> values = doc->FindValuesIn(*sectionNumber, keys);
    for (std::optional<std::string>& value : values)
        if (value)
            CutInPlace(*value, bufferChars, doc->CodePage());
    return values;
}

BufferText GetSection(const IniDocument* doc, std::string_view section, std::size_t bufferChars) {
    // A buffer of one character holds just the final NUL, so at least two are needed to give
    // anything.
    if (!doc || bufferChars < 2)
        return {};
    const int codePage = doc->CodePage();
    BufferText result;
    std::size_t used = 0; // 8-bit characters, without the final NUL
    // The visitor gets the lines one by one and returns whether it wants the next. A line without
    // a value has no '=', which is why the sign is counted only together with a value.
    const bool found = doc->VisitSectionLines(
        section, [&](std::string_view name, std::optional<std::string_view> value) {
            const std::size_t length =
                EightBitLength(name, codePage) + (value ? 1 + EightBitLength(*value, codePage) : 0);
            // One character is set aside for the final NUL, and each line also takes its own. With
            // bufferChars 10, "a=1" takes 4 of the 9 available; a following "bc=22" would need 6
            // more, 10 in all, and is cut instead.
            if (used + length + 1 <= bufferChars - 1) {
                result.text += name;
                if (value) {
                    result.text += '=';
                    result.text += *value;
                }
                // The NULs are part of the string, so its size has to be used; reading it as a C
                // string would stop after the first line.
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

// Makes the same test as GetSection does for its first line, where nothing is used yet. The line
// "a=1" needs 4 characters with its NUL: bufferChars 5 gives true, 4 gives false. A missing or
// empty section never sets `fits`.
bool SectionGivesLine(const IniDocument* doc, std::string_view section, std::size_t bufferChars) {
    if (!doc || bufferChars < 2)
        return false;
    const int codePage = doc->CodePage();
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
