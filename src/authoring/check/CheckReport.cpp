/*
 * Formats collected problems as text lines, a JSON document or a one-line summary. The text and
 * JSON reports both start from SortedByPlace, so they list the problems in the same order. Disc
 * texts are escaped for their target on the way out: TerminalText or OneLine for lines, JsonString
 * for JSON. The scope supplies the languages checked, against which a problem's own languages are
 * compared.
 */
#include "authoring/check/CheckReport.h"

#include "services/Utf8Chars.h"

#include <algorithm>

namespace qv {

namespace {

std::string Joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const std::string& item : items) {
        // The separator depends on the text so far, not on the position, so empty items at the
        // front leave no separator behind.
        if (!text.empty())
            text += separator;
        text += item;
    }
    return text;
}

// Whether the problem concerns only some of the languages checked.
bool OnlySomeLanguages(const CheckProblem& p, const CheckScope& scope) {
    // A problem without languages counts as general, not partial. With GERMAN and FRENCH checked,
    // one that has only GERMAN is partial, and one that has both is not.
    return !p.languages.empty() &&
           std::any_of(scope.languages.begin(), scope.languages.end(), [&](const std::string& l) {
               return std::find(p.languages.begin(), p.languages.end(), l) == p.languages.end();
           });
}

std::string Counted(std::size_t n, const char* one, const char* many) {
    // Zero takes the plural, so the summary reads 'no errors', '1 error', '2 errors'.
    if (n == 0)
        return std::string("no ") + many;
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string JsonList(const std::vector<std::string>& items) {
    std::string json = "[";
    // Separators go by position here, so an empty string keeps its place as "" and an empty list
    // gives [].
    for (std::size_t i = 0; i < items.size(); ++i)
        json += (i == 0 ? "" : ", ") + JsonString(items[i]);
    return json + "]";
}

std::size_t CountOf(const std::vector<CheckProblem>& problems, DiscSeverity severity) {
    return static_cast<std::size_t>(
        std::count_if(problems.begin(), problems.end(),
                      [&](const CheckProblem& p) { return p.severity == severity; }));
}

} // namespace

// A report line holds no line break of the text: editors would take the rest for a line
// of its own. Nor does it hold a control character, which a terminal would obey.
std::string OneLine(std::string_view text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is dropped and its LF becomes the blank, so the pair gives one
        // blank instead of two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line.push_back(text[i] == '\n' || text[i] == '\r' ? ' ' : text[i]);
    }
    // Escaping comes last: by then the line breaks are blanks, and only the other control
    // characters are left for it to escape.
    return TerminalText(line);
}

std::string ErrorLine(const Error& error) {
    return OneLine(error.Description()) + " (" + std::to_string(error.Number()) + ")";
}

std::string ProblemLine(const CheckProblem& p) {
    // The file name is disc text too and may hold control characters, so it is escaped like the
    // message.
    std::string line = TerminalText(p.file);
    if (p.line)
        line += ":" + std::to_string(*p.line);
    return line + ": " + SeverityName(p.severity) + ": " + OneLine(p.text);
}

const char* SeverityName(DiscSeverity severity) {
    switch (severity) {
    case DiscSeverity::Fatal:
        return "fatal";
    case DiscSeverity::Error:
        return "error";
    // Warning leaves the switch for the final return, which also covers a value outside the
    // enumeration. Without a default label, compilers can point out a severity added later but not
    // handled here.
    case DiscSeverity::Warning:
        break;
    }
    return "warning";
}

std::string CheckReportText(const std::vector<CheckProblem>& problems, const CheckScope& scope) {
    std::string text;
    for (const CheckProblem& p : SortedByPlace(problems)) {
        text += ProblemLine(p);
        // Languages are named only when they tell something: a problem shared by every language
        // checked gets no suffix.
        if (OnlySomeLanguages(p, scope))
            text += (p.languages.size() == 1 ? " (language " : " (languages ") +
                    TerminalText(Joined(p.languages, ", ")) + ")";
        text += '\n';
    }
    return text;
}

std::string JsonString(std::string_view text) {
    const Utf8Chars chars = DecodeUtf8(text);
    std::string out = "\"";
    // Walks decoded characters rather than bytes, so that a sequence of several bytes is copied
    // whole and a stray byte can be told apart.
    for (std::size_t i = 0; i < chars.codes.size(); ++i) {
        const char32_t code = chars.codes[i];
        switch (code) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
            // Must be tested before the copy below, which would put the undecodable byte into the
            // document and make it invalid UTF-8.
            if (code >= InvalidByteBase) {
                out += "\\ufffd"; // a byte of no UTF-8 sequence: the replacement character
            } else if (code < 0x20 || code == 0x7F) {
                out += EscapedControl(code);
            } else {
                // Copies the original bytes from this character's offset to the next one's. For
                // the last character this reads offsets[i + 1], so the decoder must supply one
                // offset more than there are codes.
                out.append(text.substr(chars.offsets[i], chars.offsets[i + 1] - chars.offsets[i]));
            }
        }
    }
    out.push_back('"');
    return out;
}

std::string CheckReportJson(const std::vector<CheckProblem>& problems, const CheckScope& scope) {
    const std::vector<CheckProblem> sorted = SortedByPlace(problems);
    std::string json = "{\"problems\": [";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const CheckProblem& p = sorted[i];
        // The comma goes before each problem but the first, so none trails after the last, which
        // JSON would reject.
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"file\": " + JsonString(p.file) + ", \"line\": ";
        json += p.line ? std::to_string(*p.line) : std::string("null");
        json += ", \"severity\": " + JsonString(SeverityName(p.severity));
        json += ", \"rule\": " + JsonString(p.rule);
        // Unlike the text report, this lists the languages of every problem, also when all of them
        // have it.
        json += ", \"language\": " + JsonList(p.languages);
        json += ", \"text\": " + JsonString(p.text) + "}";
    }
    // With no problems the list closes on the same line, as [].
    json += sorted.empty() ? "]" : "\n]";
    json += ", \"fatal\": " + std::to_string(CountOf(sorted, DiscSeverity::Fatal));
    json += ", \"errors\": " + std::to_string(CountOf(sorted, DiscSeverity::Error));
    json += ", \"warnings\": " + std::to_string(CountOf(sorted, DiscSeverity::Warning));
    json += ", \"languages\": " + JsonList(scope.languages);
    json += ", \"configurationFiles\": " + std::to_string(scope.configurationFiles) + "}\n";
    return json;
}

std::string CheckSummary(const std::vector<CheckProblem>& problems, const CheckScope& scope) {
    std::string text =
        Counted(CountOf(problems, DiscSeverity::Fatal), "fatal problem", "fatal problems") + ", " +
        Counted(CountOf(problems, DiscSeverity::Error), "error", "errors") + " and " +
        Counted(CountOf(problems, DiscSeverity::Warning), "warning", "warnings") + " in " +
        Counted(scope.configurationFiles, "configuration file", "configuration files") + " for " +
        Counted(scope.languages.size(), "language", "languages");
    // The languages whose menu a fatal problem stops, in the order they were checked.
    std::vector<std::string> stopped;
    // The outer loop over the scope fixes the order of the names, and the break below enters a
    // language once however many fatal problems it has. A fatal problem without languages adds no
    // name here, though it is counted above.
    for (const std::string& language : scope.languages)
        for (const CheckProblem& p : problems)
            if (p.severity == DiscSeverity::Fatal &&
                std::find(p.languages.begin(), p.languages.end(), language) != p.languages.end()) {
                stopped.push_back(language);
                break;
            }
    if (!stopped.empty())
        text += "; the menu does not start for " + TerminalText(Joined(stopped, ", "));
    return text;
}

} // namespace qv
