/*
 * Finds keys in a section that nothing will read: misspelt or foreign names, and numbered keys
 * that lie behind a gap. CheckSectionKeys gathers the section's keys once with KeysOf, holds them
 * against the names known for the section's roles, and for a screen goes on to CheckNumbering.
 * Names are compared without regard to case throughout. Suggestions come from NearestName, which
 * measures edits and is shared with MisspeltButtonKey, the lookup for a single button key. The key
 * lists below are what "known" means here, so they have to keep step with the readers.
 */
#include "authoring/check/CheckKeys.h"

#include "authoring/check/CheckProblems.h"
#include "platform/ini/IniDocument.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextCase.h"
#include "screens/QVForm.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace qv {

namespace {

// A name left out of this list is reported as unknown in [Global]. The spelling here is the one
// that suggestions show.
const std::vector<std::string_view> GlobalKeys = {"FirstScreen",
                                                  "FirstScreenNT",
                                                  "UserButtonFont",
                                                  "ControlButtonFont",
                                                  "ButtonBmp",
                                                  "BkgndBitmap",
                                                  "TextTipsFont",
                                                  "TextTipsBackground",
                                                  "TextToolTip",
                                                  "UserButtonBottom",
                                                  "UserButtonSpacing",
                                                  "AcrobatInstallPath",
                                                  "AcrobatNotInstalledString",
                                                  "ErrNoExecute",
                                                  "ErrNoPDFView",
                                                  "URLButton",
                                                  "ShowHelpButton",
                                                  "HelpButton",
                                                  "ShowOSType",
                                                  "BackButton",
                                                  "ExitButton"};
// Built from the screen's own list, so a name added there is known here too. Numbered keys are
// recognised apart from it, by NumberedStem.
const std::vector<std::string_view> ScreenKeys(std::begin(ScreenNamedKeys),
                                               std::end(ScreenNamedKeys));
// The order settles ties in NearestName: 'TargetN' is one edit from both "Target" and "TargetNT",
// and "Target" wins because it stands first.
const std::vector<std::string_view> ButtonKeys = {"Title", "ToolTip", "TextToolTip",
                                                  "Font",  "Target",  "TargetNT"};
// The numbered keys of a screen, read from 0 up to the first missing or empty one.
const std::vector<std::string_view> NumberedKeys = {"Button", "Bitmap"};

// Joins the lists of all roles the section plays, each name once. The order is global, screen,
// button, which also decides between equally near suggestions.
std::vector<std::string_view> KnownKeys(unsigned roles) {
    std::vector<std::string_view> known;
    auto add = [&](const std::vector<std::string_view>& keys) {
        for (std::string_view key : keys)
            if (std::find(known.begin(), known.end(), key) == known.end())
                known.push_back(key);
    };
    if (roles & SectionRole::Global)
        add(GlobalKeys);
    if (roles & SectionRole::Screen)
        add(ScreenKeys);
    if (roles & SectionRole::Button)
        add(ButtonKeys);
    return known;
}

// Two roles read as "[Global] or a button section", all three as "[Global], a screen section or a
// button section".
std::string RoleText(unsigned roles) {
    std::vector<std::string> parts;
    if (roles & SectionRole::Global)
        parts.emplace_back("[Global]");
    if (roles & SectionRole::Screen)
        parts.emplace_back("a screen section");
    if (roles & SectionRole::Button)
        parts.emplace_back("a button section");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " or " : ", ") + parts[i];
    return text;
}

// A key name split into its letters and the digits that end it ('Button12' -> 'Button', "12").
struct NumberedName {
    std::string_view stem;
    std::string_view digits;
};
// Either part may be empty: 'Title' has no digits and '12' has no stem. Both are views into
// `name`, which must outlive them.
NumberedName SplitNumber(std::string_view name) {
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    return {name.substr(0, end), name.substr(end)};
}

// Digits as a screen reads its numbered keys: decimal without leading zeros.
bool IsCanonicalNumber(std::string_view digits) {
    // "0" and "12" pass, "07" and "" do not. The limit of eight digits keeps the number within an
    // unsigned long, so the std::stoul in CheckNumbering cannot overflow.
    return !digits.empty() && (digits == "0" || digits.front() != '0') && digits.size() < 9;
}

// `d[i][j]` is the cost of turning the first i bytes of `a` into the first j bytes of `b`; the
// answer is in the last cell. Case counts here, so callers fold both names first.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Optimal string alignment: insertions, deletions, changes and swaps of neighbours.
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbours in swapped order cost one edit instead of two changes: 'titel' is at
            // distance 1 from 'title', not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

// What a section holds: its keys with their values, the first of each name.
struct KeyLine {
    std::string name;
    std::string value;
};
std::vector<KeyLine> KeysOf(const IniDocument& doc, std::string_view section) {
    std::vector<KeyLine> keys;
    std::vector<std::string> seen;
    doc.VisitSectionLines(
        section, [&](std::string_view name, std::optional<std::string_view> value) {
            // Lines without a value or a name are no keys, and they do not claim a name either: a
            // later line with a value still counts as the first.
            if (!value || name.empty())
                return true;
            std::string folded = FoldCase(name);
            if (std::find(seen.begin(), seen.end(), folded) != seen.end())
                return true; // the first of a name is the one read
            seen.push_back(std::move(folded));
            // As a read gives it: one pair of matching quotes dropped.
            std::string_view text = *value;
            // The size test keeps a value that is a single quote mark from being taken as its own
            // pair. A value opened with one kind of quote and closed with the other stays whole.
            if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
                text.back() == text.front())
                text = text.substr(1, text.size() - 2);
            keys.push_back({std::string(name), std::string(text)});
            return true;
        });
    return keys;
}

// A key name that a screen reads as one of its numbered keys: 'Button' or 'Bitmap' (any
// case) and a number as the screen writes it. The stem as the list above spells it.
std::optional<std::string_view> NumberedStem(std::string_view name) {
    const NumberedName parts = SplitNumber(name);
    if (!IsCanonicalNumber(parts.digits))
        return std::nullopt;
    for (std::string_view stem : NumberedKeys)
        if (EqualsNoCase(parts.stem, stem))
            return stem;
    return std::nullopt;
}

// Whether the value of a numbered key ends the reading, as the screen tells it.
bool EndsNumbering(std::string_view stem, const std::string& dosFile, const std::string& value) {
    // The two kinds are told apart because a button's value is first qualified with the file it
    // stands in, while a bitmap's is taken as it is. An empty section part ends the numbering in
    // both.
    if (stem == "Button")
        return SpecSection(QualifySpec(dosFile, value)).empty();
    return SpecSection(value).empty();
}

// The known key that an unknown one stands for, numbered keys of a screen included.
std::optional<std::string> Suggestion(std::string_view name, unsigned roles) {
    // The digits are set aside so that the edit limit is spent on the letters alone. 'Buton12'
    // gives the stem 'Buton', one edit from "Button", and so the suggestion 'Button12'. Without a
    // near stem the whole name is tried against the known keys.
    if (roles & SectionRole::Screen) {
        const NumberedName parts = SplitNumber(name);
        if (!parts.digits.empty())
            if (std::optional<std::string> stem = NearestName(parts.stem, NumberedKeys)) {
                // 'Button07' is read as no key: the screen asks for 'Button7'.
                std::string_view digits = parts.digits;
                // The last digit is left standing, so "00" becomes "0" and not nothing.
                while (digits.size() > 1 && digits.front() == '0')
                    digits.remove_prefix(1);
                return *stem + std::string(digits);
            }
    }
    return NearestName(name, KnownKeys(roles));
}

// Buttons and bitmaps are counted apart, with at most one report for each. With Button0, Button1,
// Button3 and Button5 filled, `stop` ends at 2, and the report names Button3, "nor 1 more after
// it", with Button2 missing.
void CheckNumbering(const std::vector<KeyLine>& keys, const std::string& dosFile,
                    const std::string& section, CheckProblems& problems) {
    for (std::string_view stem : NumberedKeys) {
        // The map sorts by number, whatever the order in the file. It points into `keys`, which
        // must not change meanwhile. No entry is overwritten, since KeysOf keeps one key for each
        // folded name and leading zeros are refused.
        std::map<unsigned long, const KeyLine*> numbered;
        for (const KeyLine& key : keys)
            if (NumberedStem(key.name) == stem)
                numbered[std::stoul(std::string(SplitNumber(key.name).digits))] = &key;
        // Where the reading stops: the first number whose key is missing or ends it.
        unsigned long stop = 0;
        // Ends at the latest one past the highest number present, as that one is not in the map.
        for (;; ++stop) {
            const auto found = numbered.find(stop);
            if (found == numbered.end() || EndsNumbering(stem, dosFile, found->second->value))
                break;
        }
        std::vector<const KeyLine*> hidden;
        // A key behind the gap that would itself end the reading shows nothing anyway, so it is
        // not counted as hidden.
        for (const auto& [number, key] : numbered)
            if (number > stop && !EndsNumbering(stem, dosFile, key->value))
                hidden.push_back(key);
        if (hidden.empty())
            continue;
        const std::string what = stem == "Button" ? "buttons" : "pictures";
        const std::string missing = std::string(stem) + std::to_string(stop);
        std::string text = hidden.front()->name + " is never read";
        if (hidden.size() > 1)
            text += ", nor " + std::to_string(hidden.size() - 1) + " more after it";
        text += ": the " + what + " are read from " + std::string(stem) +
                "0 up to the first missing or empty number, and " + missing +
                (numbered.count(stop) ? " is empty" : " is missing");
        problems.Report(DiscSeverity::Error, {dosFile, section, hidden.front()->name},
                        "numbering-gap", std::move(text));
    }
}

} // namespace

std::optional<std::string> NearestName(std::string_view name,
                                       const std::vector<std::string_view>& known) {
    // The limit hangs on the length of the known name, not the typed one. "Font" allows one edit,
    // so 'Fnot' finds it and 'Foo', two edits away, does not; "Title" allows two.
    const std::string folded = FoldCase(name);
    std::optional<std::string> best;
    std::size_t bestDistance = 0;
    for (std::string_view candidate : known) {
        const std::size_t limit = candidate.size() > 4 ? 2 : 1;
        const std::size_t distance = EditDistance(folded, FoldCase(candidate));
        // An equal name is passed over, as it is no misspelling. The `>=` keeps the earlier
        // candidate when two are equally near.
        if (distance == 0 || distance > limit || (best && distance >= bestDistance))
            continue;
        best = std::string(candidate);
        bestDistance = distance;
    }
    return best;
}

void CheckSectionKeys(const IniDocument& doc, const std::string& dosFile,
                      const std::string& section, unsigned roles, CheckProblems& problems) {
    const std::vector<KeyLine> keys = KeysOf(doc, section);
    const std::vector<std::string_view> known = KnownKeys(roles);
    // Tells whether the section also holds the suggested key. With 'Titel' alone the title is
    // lost, which is an error; with 'Title' beside it the stray key does no harm, and a warning is
    // enough.
    auto present = [&](std::string_view name) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const KeyLine& k) { return EqualsNoCase(k.name, name); });
    };
    for (const KeyLine& key : keys) {
        if (std::any_of(known.begin(), known.end(),
                        [&](std::string_view k) { return EqualsNoCase(k, key.name); }))
            continue;
        // Numbered keys are in no list of names, so they are let through here. Whether they are
        // reached is for CheckNumbering to say.
        if ((roles & SectionRole::Screen) && NumberedStem(key.name))
            continue;
        const DiscPlace place{dosFile, section, key.name};
        const std::string what =
            Quoted(key.name) + " is not a key that the menu reads in " + RoleText(roles);
        if (const std::optional<std::string> near = Suggestion(key.name, roles)) {
            // The key it stands for is missing: its value is lost.
            const bool lost = !present(*near);
            problems.Report(lost ? DiscSeverity::Error : DiscSeverity::Warning, place,
                            "unknown-key",
                            what + " (did you mean " + Quoted(*near) + "?)" +
                                (lost ? ": its value is not used" : ""));
        } else {
            problems.Report(DiscSeverity::Warning, place, "unknown-key", what + ": it is ignored");
        }
    }
    if (roles & SectionRole::Screen)
        CheckNumbering(keys, dosFile, section, problems);
}

std::optional<IniDocument> ReadIniDocument(const std::string& dosFile) {
    const std::optional<std::string> posix = dos::ResolveExisting(dosFile);
    if (!posix)
        return std::nullopt;
    std::optional<FileSnapshot> file = ReadRegularFile(*posix);
    if (!file)
        return std::nullopt;
    // `file` is not const so that its bytes can be moved into the parser; it is not used
    // afterwards.
    return IniDocument::Parse(std::move(file->bytes), SystemCodePage());
}

std::optional<std::string> MisspeltButtonKey(const std::string& dosFile, std::string_view section,
                                             std::string_view known) {
    const std::optional<IniDocument> doc = ReadIniDocument(dosFile);
    if (!doc)
        return std::nullopt;
    // Keys with a correct name are skipped first: "TargetNT" is two edits from "Target" and would
    // otherwise be taken for a misspelling of it. Of several misspelt keys the first one found is
    // returned, spelt as in the file.
    for (const KeyLine& key : KeysOf(*doc, section)) {
        if (std::any_of(ButtonKeys.begin(), ButtonKeys.end(),
                        [&](std::string_view k) { return EqualsNoCase(k, key.name); }))
            continue;
        // The nearest name is sought among all button keys and only then compared with `known`, so
        // a key that is nearer to another name is not claimed for this one.
        if (const std::optional<std::string> near = NearestName(key.name, ButtonKeys))
            if (EqualsNoCase(*near, known))
                return key.name;
    }
    return std::nullopt;
}

} // namespace qv
