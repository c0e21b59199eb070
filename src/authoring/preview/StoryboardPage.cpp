/*
 * Builds the storyboard as one HTML string that is passed along and appended to. For each
 * configuration it indexes the screens by anchor and gathers the buttons that lead to each, then
 * writes the map, the screens and the batch files, in that order. Text from the data is escaped
 * where it is joined to markup, while helpers that return markup have their result appended as it
 * is; escaping that a second time would show the tags as text. The indexes hold pointers into the
 * configurations, which must stay unchanged until the page is done.
 */
#include "authoring/preview/StoryboardPage.h"

#include "services/QVUniqueUtils.h"

#include <map>

namespace qv {

namespace {

// The class names here are repeated as plain strings in the functions below, so a rename has to be
// made in both places. The .error rule also applies to list items of severity "error", which
// become bold as well as red.
constexpr const char* PageStyle = R"(body { font-family: sans-serif; margin: 1em 2em; color: #222; }
h2 { border-bottom: 2px solid #888; padding-bottom: 0.2em; margin-top: 2em; }
section.screen { margin: 1.5em 0 2.5em; }
.screen img.shot { border: 1px solid #888; display: block; margin: 0.5em 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; text-align: left; vertical-align: middle; }
th { background: #eee; }
td.hidden { color: #888; font-style: italic; }
code { background: #f4f4f4; padding: 0 0.2em; }
.error { color: #a00; font-weight: bold; white-space: pre-wrap; }
ul.problems { margin: 0.3em 0; padding-left: 1.2em; }
ul.problems li.fatal, ul.problems li.error { color: #a00; }
ul.problems li.warning { color: #864; }
table.map td { vertical-align: top; }
)";

// One screen's title on the page: its section, with the file it is read from.
std::string ScreenTitle(const std::string& spec) {
    return "<strong>" + HtmlEscaped(SpecSection(spec)) + "</strong> <small>(<code>" +
           HtmlEscaped(SpecFile(spec)) + "</code>)</small>";
}

// Returns finished markup. The link works because AppendScreen writes the same anchor, escaped in
// the same way, as the id of the screen's section.
std::string ScreenLink(const StoryboardScreen& screen) {
    return "<a href=\"#" + HtmlEscaped(screen.anchor) + "\">" +
           HtmlEscaped(SpecSection(screen.spec)) + "</a>";
}

using ScreensByAnchor = std::map<std::string, const StoryboardScreen*>;

// What a launch of the kind does, as a phrase.
std::string LaunchPhrase(const std::string& kind) {
    // Built at the first call and kept for later ones. Kinds are matched exactly, in capitals.
    static const std::map<std::string, std::string> launches = {
        {"APP", "Starts the program"},
        {"APPWAIT", "Starts the program and waits for it"},
        {"APPASSO", "Opens the document with its application"},
        {"RWINSTALL", "Runs the installer and waits for it"},
        {"PDF", "Opens the PDF document"},
        {"URL", "Opens the address in the web browser"},
        {"BATCH", "Runs the targets of the batch file one after the other"},
        {"REBOOT", "Asks, then restarts the computer"},
    };
    const auto launch = launches.find(kind);
    // A kind without an entry still gets a phrase, so the callers need not check for one.
    return launch == launches.end() ? std::string("Runs the target") : launch->second;
}

// What a click on the button does, by its target kind.
std::string WhereItLeads(const StoryboardButton& button, const ScreensByAnchor& byAnchor) {
    if (button.kind == "SCREEN") {
        // An empty anchor, or one that belongs to no screen of this configuration, is not found;
        // the raw target text then stands in for the link.
        const auto found = byAnchor.find(button.targetAnchor);
        if (found == byAnchor.end())
            return "Shows the screen <code>" + HtmlEscaped(button.target) +
                   "</code>, which is not there";
        return "Shows the screen " + ScreenLink(*found->second);
    }
    if (button.kind == "BACK")
        return "Goes back to the screen the user came from";
    if (button.kind == "EXIT")
        return "Closes the menu";
    // These kinds, like BACK and EXIT above, have to return before the launch phrase, whose ending
    // says that the screen is shown again.
    if (button.kind == "HELP" || button.kind == "UNKNOWN")
        return "Does nothing; this screen stays";
    // For a BATCH button with an anchor the parts join to "Runs the targets of the batch file one
    // after the other (its lines), then shows this screen again", with "its lines" as the link.
    // Without an anchor the bracket is left out.
    std::string phrase = LaunchPhrase(button.kind);
    if (button.kind == "BATCH" && !button.batchAnchor.empty())
        phrase += " (<a href=\"#" + HtmlEscaped(button.batchAnchor) + "\">its lines</a>)";
    return phrase + ", then shows this screen again";
}

// The problems as a list, each with its severity, place and the check's text.
std::string ProblemList(const StoryboardProblems& problems) {
    // No problems give no markup at all, so callers can append the result without a test and get
    // no empty list.
    if (problems.empty())
        return {};
    std::string list = "<ul class=\"problems\">";
    // The severity serves twice, as the visible word and as the class that picks the colour.
    for (const StoryboardProblem& p : problems)
        list += "<li class=\"" + HtmlEscaped(p.severity) + "\"><strong>" + HtmlEscaped(p.severity) +
                "</strong> <code>" + HtmlEscaped(p.place) + "</code>: " + HtmlEscaped(p.text) +
                "</li>";
    return list + "</ul>";
}

// Takes plain text, not markup. Cells that hold links, code or pictures are therefore written out
// by their callers.
std::string Cell(const std::string& text) {
    return "<td>" + HtmlEscaped(text) + "</td>";
}

// Writes eight cells, in the order of the headings in AppendScreen; a column added or moved here
// must change there too.
void AppendButtonRow(std::string& page, const StoryboardButton& button,
                     const ScreensByAnchor& byAnchor) {
    page += "<tr>" + Cell(button.place) + Cell(button.caption) + Cell(button.toolTip) +
            Cell(button.textToolTip) + "<td><code>" + HtmlEscaped(button.kind) + "</code>";
    if (!button.target.empty())
        page += " <code>" + HtmlEscaped(button.target) + "</code>";
    page += "</td><td>" + WhereItLeads(button, byAnchor) + "</td>";
    // Each of the three cases writes exactly one cell, which keeps the problems under their own
    // heading. The middle one is a button that is on show but has no picture of its look.
    if (!button.shown) {
        page += "<td class=\"hidden\">not shown on this screen</td>";
    } else if (button.lookPicture.empty()) {
        page += "<td></td>";
    } else {
        // A button with caption "Play" and look "pressed" gets the alternative text "Play,
        // pressed".
        page += "<td><img src=\"" + HtmlEscaped(button.lookPicture) + "\" alt=\"" +
                HtmlEscaped(button.caption + ", " + button.look) + "\" title=\"" +
                HtmlEscaped(button.look) + "\"></td>";
    }
    page += "<td>" + ProblemList(button.problems) + "</td></tr>\n";
}

// Appends one screen's section. The list reachedFrom pairs each button that leads here with the
// screen it stands on, and may be empty.
void AppendScreen(
    std::string& page, const StoryboardScreen& screen, bool first, const ScreensByAnchor& byAnchor,
    const std::vector<std::pair<const StoryboardScreen*, const StoryboardButton*>>& reachedFrom) {
    page += "<section class=\"screen\" id=\"" + HtmlEscaped(screen.anchor) + "\">\n<h3>" +
            ScreenTitle(screen.spec) + (first ? " &mdash; the first screen" : "") + "</h3>\n";
    // The stated size lets the browser reserve the room before the picture has loaded, so the page
    // does not jump.
    if (!screen.picture.empty())
        page += "<img class=\"shot\" src=\"" + HtmlEscaped(screen.picture) + "\" width=\"" +
                std::to_string(screen.width) + "\" height=\"" + std::to_string(screen.height) +
                "\" alt=\"" + HtmlEscaped("The screen " + SpecSection(screen.spec)) + "\">\n";
    // Tested apart from the picture, because a screen that was shown but whose file could not be
    // written has neither a picture nor an error.
    if (!screen.error.empty())
        page += "<p class=\"error\">This screen cannot be shown: " + HtmlEscaped(screen.error) +
                "</p>\n";
    page += ProblemList(screen.problems);
    if (!screen.defaultTip.empty())
        page += "<p>Tip while the pointer is over no button: " + HtmlEscaped(screen.defaultTip) +
                "</p>\n";
    if (!reachedFrom.empty()) {
        page += "<p>Reached from:";
        // The separator starts as a space and becomes a comma after the first entry, giving
        // "Reached from: Main by “Play”, Setup by “Back to start”" without a trailing comma.
        const char* separator = " ";
        for (const auto& [from, button] : reachedFrom) {
            page += separator + ScreenLink(*from) + " by &ldquo;" + HtmlEscaped(button->caption) +
                    "&rdquo;";
            separator = ", ";
        }
        page += "</p>\n";
    }
    page += "<table>\n<tr><th>Button</th><th>Caption</th><th>Tool tip</th><th>Tip</th>"
            "<th>Target</th><th>What a click does</th><th>Pressed or rollover look</th>"
            "<th>Problems</th></tr>\n";
    for (const StoryboardButton& button : screen.buttons)
        AppendButtonRow(page, button, byAnchor);
    page += "</table>\n</section>\n";
}

// The map of the screens: for each screen, where each of its SCREEN buttons leads.
void AppendScreenMap(std::string& page, const StoryboardConfiguration& configuration,
                     const ScreensByAnchor& byAnchor) {
    page += "<table class=\"map\">\n<tr><th>Screen</th><th>Leads to</th></tr>\n";
    for (const StoryboardScreen& screen : configuration.screens) {
        page += "<tr><td>" + ScreenLink(screen) + "</td><td>";
        const char* separator = "";
        // A screen without SCREEN buttons keeps its row, with an empty second cell.
        for (const StoryboardButton& button : screen.buttons) {
            if (button.kind != "SCREEN")
                continue;
            const auto target = byAnchor.find(button.targetAnchor);
            // The std::string is needed because the separator is a char pointer, and two char
            // pointers cannot be added.
            page += separator + std::string("&ldquo;") + HtmlEscaped(button.caption) +
                    "&rdquo; &rarr; " +
                    (target == byAnchor.end()
                         ? "<span class=\"error\"><code>" + HtmlEscaped(button.target) +
                               "</code> (not there)</span>"
                         : ScreenLink(*target->second));
            separator = "<br>";
        }
        page += "</td></tr>\n";
    }
    page += "</table>\n";
}

// What the batch runner does with one line.
std::string LineDoes(const StoryboardBatchLine& line) {
    // The order of the tests matters: a line without a target has no kind to look at, and the
    // remark flag takes precedence over whatever kind the line has.
    if (line.kind.empty())
        return "Skipped: the line has no comma";
    if (line.remark)
        return "A remark: its kind does nothing";
    // BATCH is left out although LaunchPhrase has a phrase for it, so a BATCH line inside a batch
    // file is described as doing nothing.
    static const char* const runs[] = {"APP", "APPWAIT", "APPASSO", "RWINSTALL",
                                       "PDF", "URL",     "REBOOT"};
    // A URL line, for example, becomes "Opens the address in the web browser; when it fails, the
    // batch stops".
    for (const char* kind : runs)
        if (line.kind == kind)
            return LaunchPhrase(line.kind) + "; when it fails, the batch stops";
    return "Does nothing: a batch file does not run this kind";
}

void AppendBatchFile(std::string& page, const StoryboardBatchFile& batch) {
    page += "<section class=\"batch\" id=\"" + HtmlEscaped(batch.anchor) +
            "\">\n<h3>Batch file <code>" + HtmlEscaped(batch.file) + "</code></h3>\n";
    if (!batch.error.empty()) {
        // The early return skips the closing tag at the end of the function, so the section is
        // closed here.
        page += "<p class=\"error\">" + HtmlEscaped(batch.error) + "</p>\n</section>\n";
        return;
    }
    page += "<table>\n<tr><th>Line</th><th>Text</th><th>What it does</th><th>Problems</th></tr>\n";
    // The number is the line's place in the file, not in the table, so the numbers jump where
    // blank lines were left out.
    for (const StoryboardBatchLine& line : batch.lines)
        page += "<tr><td>" + std::to_string(line.number) + "</td><td><code>" +
                HtmlEscaped(line.text) + "</code></td>" + Cell(LineDoes(line)) + "<td>" +
                ProblemList(line.problems) + "</td></tr>\n";
    page += "</table>\n";
    if (batch.moreLines > 0)
        page += "<p>and " + std::to_string(batch.moreLines) + " more lines</p>\n";
    page += "</section>\n";
}

// Appends one configuration as a section. Its error and its own problems come before the test for
// screens, so they appear even when there is nothing to draw.
void AppendConfiguration(std::string& page, const StoryboardConfiguration& configuration) {
    page += "<section class=\"configuration\">\n<h2>Configuration <code>" +
            HtmlEscaped(configuration.configPath) + "</code></h2>\n";
    if (!configuration.languageKeys.empty()) {
        page += "<p>Chosen for the languages:";
        const char* separator = " ";
        for (const std::string& key : configuration.languageKeys) {
            page += separator + HtmlEscaped(key);
            separator = ", ";
        }
        page += "</p>\n";
    }
    if (!configuration.error.empty())
        page += "<p class=\"error\">This configuration could not be drawn: " +
                HtmlEscaped(configuration.error) + "</p>\n";
    page += ProblemList(configuration.problems);
    // Without screens there is no map to draw and no button that could lead to a batch file; the
    // section still has to be closed before leaving.
    if (configuration.screens.empty()) {
        page += "</section>\n";
        return;
    }

    // Has to be complete before anything below is written, since a button may lead to a screen
    // that comes later in the list.
    ScreensByAnchor byAnchor;
    for (const StoryboardScreen& screen : configuration.screens)
        byAnchor[screen.anchor] = &screen;
    std::map<std::string, std::vector<std::pair<const StoryboardScreen*, const StoryboardButton*>>>
        reachedFrom;
    // Buttons whose anchor matches no screen are left out here; the map and the button's row mark
    // them as not there. Two buttons of one screen with the same target give two entries.
    for (const StoryboardScreen& screen : configuration.screens)
        for (const StoryboardButton& button : screen.buttons)
            if (button.kind == "SCREEN" && byAnchor.contains(button.targetAnchor))
                reachedFrom[button.targetAnchor].emplace_back(&screen, &button);

    page += "<h3>Map of the screens</h3>\n";
    AppendScreenMap(page, configuration, byAnchor);
    bool first = true;
    for (const StoryboardScreen& screen : configuration.screens) {
        // For a screen that no button leads to, the [] adds an empty list, which AppendScreen
        // takes as nothing to say.
        AppendScreen(page, screen, first, byAnchor, reachedFrom[screen.anchor]);
        first = false;
    }
    for (const StoryboardBatchFile& batch : configuration.batchFiles)
        AppendBatchFile(page, batch);
    page += "</section>\n";
}

} // namespace

// Works in one pass over the input, so the & of a reference just written is not escaped again:
// "a<b & c" becomes "a&lt;b &amp; c".
std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    // The input's length is just a starting size; the string grows when references make it longer.
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        // These three are control characters too and must be caught before the default branch,
        // which would replace them.
        case '\t':
        case '\n':
        case '\r':
            escaped += c;
            break;
        default:
            // Where char is signed, the bytes of a multi-byte UTF-8 character are negative, for
            // example 0xC3 is -61. Without the test for c >= 0 they would count as below 0x20 and
            // be replaced one by one.
            if ((c >= 0 && c < 0x20) || c == 0x7F)
                escaped += "\xEF\xBF\xBD"; // U+FFFD
            else
                escaped += c;
        }
    }
    return escaped;
}

// An empty list of configurations still gives a complete document, with the heading and the
// introduction.
std::string StoryboardPageHtml(const std::vector<StoryboardConfiguration>& configurations) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Storyboard of the menu</title>\n<style>\n";
    // Goes in unescaped, as a browser does not decode character references inside a style element.
    page += PageStyle;
    page += "</style>\n</head>\n<body>\n<h1>Storyboard of the menu</h1>\n";
    page += "<p>Every screen as the menu shows it when it is reached, with the tip pane's "
            "global text. <strong>Back</strong> goes back along the way the user came and is "
            "shown only once there is a screen to go back to; <strong>Exit</strong> closes the "
            "menu. The pictures of the pressed look (and of the rollover look of the web "
            "link) show each button on its own. The problems that the disc check finds are "
            "shown where they are: beside the screen, the button or the batch line, or with "
            "the configuration.</p>\n";
    for (const StoryboardConfiguration& configuration : configurations)
        AppendConfiguration(page, configuration);
    page += "</body>\n</html>\n";
    return page;
}

} // namespace qv
