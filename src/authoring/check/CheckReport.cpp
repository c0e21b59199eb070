#include "authoring/check/CheckReport.h"

#include "services/Utf8Chars.h"

namespace qv {

namespace {

const char* SeverityName(DiscSeverity severity) {
    return severity == DiscSeverity::Error ? "error" : "warning";
}

// A report line holds no line break of the text: editors would take the rest for a line
// of its own. Nor does it hold a control character, which a terminal would obey.
std::string OneLine(std::string_view text) {
    std::string line;
    for (char c : text) {
        if (c == '\r')
            continue;
        line.push_back(c == '\n' ? ' ' : c);
    }
    return TerminalText(line);
}

} // namespace

std::string CheckReportText(const std::vector<CheckProblem>& problems) {
    std::string text;
    for (const CheckProblem& p : problems) {
        text += TerminalText(p.file);
        if (p.line)
            text += ":" + std::to_string(*p.line);
        text += ": ";
        text += SeverityName(p.severity);
        text += ": ";
        text += OneLine(p.text);
        text += '\n';
    }
    return text;
}

std::string JsonString(std::string_view text) {
    const Utf8Chars chars = DecodeUtf8(text);
    std::string out = "\"";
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
            if (code >= InvalidByteBase) {
                out += "\\ufffd"; // a byte of no UTF-8 sequence: the replacement character
            } else if (code < 0x20 || code == 0x7F) {
                out += EscapedControl(code);
            } else {
                out.append(text.substr(chars.offsets[i], chars.offsets[i + 1] - chars.offsets[i]));
            }
        }
    }
    out.push_back('"');
    return out;
}

std::string CheckReportJson(const std::vector<CheckProblem>& problems) {
    std::size_t errors = 0;
    std::string json = "{\"problems\": [";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const CheckProblem& p = problems[i];
        if (p.severity == DiscSeverity::Error)
            ++errors;
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"file\": " + JsonString(p.file) + ", \"line\": ";
        json += p.line ? std::to_string(*p.line) : std::string("null");
        json += ", \"severity\": " + JsonString(SeverityName(p.severity));
        json += ", \"text\": " + JsonString(p.text) + "}";
    }
    json += problems.empty() ? "]" : "\n]";
    json += ", \"errors\": " + std::to_string(errors);
    json += ", \"warnings\": " + std::to_string(problems.size() - errors) + "}\n";
    return json;
}

} // namespace qv
