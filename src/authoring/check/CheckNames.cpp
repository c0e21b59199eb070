/*
 * Compares names written in the definitions with what the system offers: file names with their
 * spelling on the disc, font names with the faces it can match. A file path is resolved first;
 * then the written and the found path are split into components and compared from the end. A font
 * spec is run through the font-spec reader into a recorder, and the name that comes out is checked
 * like one given directly. Font answers stay in the check object, so the saving lasts only as long
 * as one object is reused.
 */
#include "authoring/check/CheckNames.h"

#include "platform/paths/DosPath.h"
#include "platform/text/TextCase.h"
#include "platform/ui/FontMatch.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"

#include <vector>

namespace qv {

namespace {

std::vector<std::string> Components(std::string_view path, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the final component is emitted too; an empty
    // path gives one empty part. Splitting at '\' also splits at '/', but splitting at '/' leaves
    // a '\' inside its name.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != separator && !(separator == '\\' && path[i] == '/'))
            continue;
        parts.emplace_back(path.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

// A written component as the lookup reads it: without the blanks and dots that end it.
std::string AsLookedUp(std::string name) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    return name;
}

// Everything that passes the font-spec reader's setters, to learn the name it sets.
class FontRecorder : public FontProperties {
public:
    std::string fontName() const override { return m_name; }
    void setFontName(const std::string& name) override { m_name = name; }
    double fontSize() const override { return 0; }
    void setFontSize(double) override {}
    bool fontBold() const override { return false; }
    void setFontBold(bool) override {}
    bool fontItalic() const override { return false; }
    void setFontItalic(bool) override {}
    bool fontStrikethrough() const override { return false; }
    void setFontStrikethrough(bool) override {}
    bool fontUnderline() const override { return false; }
    void setFontUnderline(bool) override {}
    int32_t textColour() const override { return 0; }
    void setTextColour(int32_t) override {}

private:
    std::string m_name;
};

} // namespace

std::optional<std::string> OtherCaseOnDisc(std::string_view dosPath) {
    const std::optional<std::string> posix = dos::ResolveExisting(dosPath);
    if (!posix)
        return std::nullopt;
    std::string_view written = dosPath;
    if (written.size() >= 2 && written[1] == ':')
        written.remove_prefix(2);
    std::vector<std::string> names;
    for (std::string& part : Components(written, '\\')) {
        part = AsLookedUp(std::move(part));
        // A leading or doubled separator leaves an empty part, which has no counterpart in the
        // found path and would shift the comparison.
        if (part.empty())
            continue;
        if (part == "..")
            return std::nullopt; // the folders named are not those below the file
        names.push_back(std::move(part));
    }
    const std::vector<std::string> found = Components(*posix, '/');
    if (names.empty() || found.size() < names.size())
        return std::nullopt;
    // 'SETUP\Setup.sh' found as '/disc/setup/setup.sh' gives 2 names against 4 parts (the first is
    // empty), so the comparison starts at part 2. The size test above keeps this unsigned
    // subtraction from wrapping.
    const std::size_t offset = found.size() - names.size();
    bool differs = false;
    std::string spelling;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& onDisc = found[offset + i];
        if (!EqualsNoCase(names[i], onDisc))
            return std::nullopt; // found another way (".exe" added, a link): not comparable
        differs = differs || names[i] != onDisc;
        spelling += (i == 0 ? "" : "\\") + onDisc;
    }
    if (!differs)
        return std::nullopt;
    return spelling;
}

void ReportCaseDifference(std::string_view dosPath, const DiscReport& report) {
    if (!report)
        return;
    if (const std::optional<std::string> spelling = OtherCaseOnDisc(dosPath))
        report.Warning("name-case",
                       Quoted(dosPath) + " is spelt " + Quoted(*spelling) +
                           " on the disc (it is found, since names are looked up in any case)");
}

void FontNameCheck::CheckSpec(const std::string& spec, const DiscReport& report) {
    if (spec.empty())
        return;
    FontRecorder font;
    // The reader reports bad numbers itself; a spec that sets no name leaves the recorder's empty,
    // and CheckName then returns at once.
    ApplyFontSpec(font, spec, report);
    CheckName(font.fontName(), report);
}

void FontNameCheck::CheckName(const std::string& name, const DiscReport& report) {
    if (name.empty())
        return;
    // The folded key lets 'Arial' and 'ARIAL' share one answer. An entry without a value means
    // that no substitute was needed.
    auto [entry, added] = m_substitutes.try_emplace(FoldCase(name));
    if (added) {
        const ui::FontMatch match = ui::MatchFont(name);
        if (match.substituted)
            entry->second = match.face;
    }
    // Outside the lookup branch, so that each place using a missing font gets its own warning,
    // also when the answer was already known.
    if (entry->second)
        report.Warning("font-missing", "font " + Quoted(name) +
                                           " is not on this system: the text is drawn in " +
                                           Quoted(*entry->second));
}

} // namespace qv
