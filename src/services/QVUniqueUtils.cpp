#include "services/QVUniqueUtils.h"

#include "platform/base/Error.h"
#include "services/MParse.h"
#include "services/NumberText.h"
#include "services/QVUtilities.h"
#include "services/ReportedNumber.h"
#include "services/SettingsMgr.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace qv {

namespace {

// A property the control refuses is left as it was.
void ApplyOrSkip(const std::function<void()>& apply) {
    try {
        apply();
    } catch (const Error&) {
    }
}

// The shortest decimal text that reads back as the size. Sizes held in single precision
// are written in that precision, so 8.25f gives '8.25' and 8.2f gives '8.2'.
std::string SizeText(double points) {
    char buffer[400]; // the longest fixed form of a double fits
    const float single = static_cast<float>(points);
    const auto result =
        static_cast<double>(single) == points
            ? std::to_chars(buffer, buffer + sizeof buffer, single, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, points, std::chars_format::fixed);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

const char* TruthText(bool on) {
    return on ? "-1" : "0";
}

} // namespace

std::string SpecFile(std::string_view spec) {
    const auto bar = spec.find('|');
    return bar == std::string_view::npos ? std::string() : std::string(spec.substr(0, bar));
}

std::string SpecSection(std::string_view spec) {
    const auto bar = spec.find('|');
    return bar == std::string_view::npos ? std::string(spec) : std::string(spec.substr(bar + 1));
}

bool SpecExists(std::string_view spec) {
    const std::string file = SpecFile(spec);
    // Tested first: binding a store to a missing file would create it.
    if (!FileExists(file))
        return false;
    try {
        SettingsMgr store;
        store.SetPath(SettingsMgrConst::SM_INI, file);
        return store.HasSectionEntries(SpecSection(spec));
    } catch (const Error&) {
        return false;
    }
}

std::string QualifySpec(std::string_view file, std::string_view ref) {
    if (ref.find('|') != std::string_view::npos)
        return std::string(ref);
    std::string spec(file);
    spec.push_back('|');
    spec.append(ref);
    return spec;
}

std::string GetFontSpec(const FontProperties& control) {
    std::string spec = control.fontName();
    spec += '|';
    spec += SizeText(control.fontSize());
    for (bool on : {control.fontBold(), control.fontItalic(), control.fontStrikethrough(),
                    control.fontUnderline()}) {
        spec += '|';
        spec += TruthText(on);
    }
    spec += '|';
    spec += std::to_string(control.textColour());
    return spec;
}

void ApplyFontSpec(FontProperties& control, std::string_view spec) {
    ApplyFontSpec(control, spec, DiscReport{});
}

void ApplyFontSpec(FontProperties& control, std::string_view spec, const DiscReport& report) {
    // An empty text would continue whatever text the shared tokenizer holds.
    if (spec.empty())
        return;

    std::string delims = "|";
    std::string token;
    try {
        token = GetToken(spec, delims);
    } catch (const Error&) {
        // The tokenizer refused the spec and still holds another text: nothing more to read.
        ApplyOrSkip([&] { control.setFontName("system"); });
        return;
    }
    const std::string name(TrimBlanks(token));
    if (!name.empty()) {
        try {
            control.setFontName(name);
        } catch (const Error&) {
            ApplyOrSkip([&] { control.setFontName("system"); });
        }
    }

    const auto truth = [&](const char* what, const std::string& field) {
        const double value = NumericValue(field);
        ReportNotANumber(what, field, value, report);
        return value != 0;
    };
    using FieldSetter = std::function<void(const std::string&)>;
    const FieldSetter fields[] = {
        [&](const std::string& f) {
            const double points = NumericValue(f);
            ReportNotANumber("font size", f, points, report);
            if (std::isfinite(points))
                control.setFontSize(points);
        },
        [&](const std::string& f) { control.setFontBold(truth("bold", f)); },
        [&](const std::string& f) { control.setFontItalic(truth("italic", f)); },
        [&](const std::string& f) { control.setFontStrikethrough(truth("strikethrough", f)); },
        [&](const std::string& f) { control.setFontUnderline(truth("underline", f)); },
        [&](const std::string& f) {
            // A colour that is not a number is skipped.
            const auto colour = WholeNumericValue(f);
            if (!colour) {
                report.Warning("colour-not-a-number",
                               "colour " + Quoted(f) + " is not a number: the colour is not set");
                return;
            }
            try {
                control.setTextColour(RoundToInt32(*colour));
            } catch (const Error&) {
                report.Error("colour-out-of-range",
                             "colour " + Quoted(f) + " is out of range: the colour is not set");
                throw;
            }
        },
    };
    // Each further field is the next token of the same text. A field of blanks leaves its
    // property unchanged; when the tokens run out, so do the fields.
    for (const FieldSetter& apply : fields) {
        token = GetToken({}, delims);
        if (token.empty())
            return;
        const std::string field(TrimBlanks(token));
        if (!field.empty())
            ApplyOrSkip([&] { apply(field); });
    }
}

void CleanApiString(std::string& text) {
    const auto quote = text.find('"');
    if (quote != std::string::npos)
        text.erase(quote);
    const std::string blanked = ReplaceText(text, std::string_view("\0", 1), " ");
    text = TrimBlanks(blanked);
}

} // namespace qv
