#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A problem of the disc check where the storyboard shows it.
struct StoryboardProblem {
    std::string severity; // "fatal", "error" or "warning"
    std::string place;    // 'qv.ini:12'
    std::string text;
};
using StoryboardProblems = std::vector<StoryboardProblem>;

// One button of a screen as the storyboard shows it.
struct StoryboardButton {
    std::string spec; // the button's section: file, '|', section
    // Where it stands: "User button 1" (the lowest), "Help", "Back", "Exit", "URL".
    std::string place;
    std::string caption;
    std::string toolTip;     // the pop-up tool tip
    std::string textToolTip; // the tip pane's text while the pointer is over it
    std::string kind;        // the target kind: "SCREEN", "BACK", "APP", ...
    std::string target;      // the argument text of the target
    // For a SCREEN target: the anchor of the target screen's entry; empty when that screen
    // has none.
    std::string targetAnchor;
    // For a BATCH target: the anchor of its batch file's entry; empty when there is none.
    std::string batchAnchor;
    // False when the screen does not show it (Back before there is a history).
    bool shown{true};
    // The picture of its pressed or rollover look, by file name; empty for none.
    std::string lookPicture;
    std::string look; // "pressed" or "rollover"
    StoryboardProblems problems;
};

// One screen: its picture and its buttons.
struct StoryboardScreen {
    std::string spec;
    std::string anchor;  // unique on the page: letters, digits and '-'
    std::string picture; // empty when the screen could not be shown
    // Why the screen could not be shown; empty when it was.
    std::string error;
    int width{0}; // of the picture, in pixels
    int height{0};
    std::string defaultTip;
    std::vector<StoryboardButton> buttons;
    // The problems of the screen's own section.
    StoryboardProblems problems;
};

// One line of a batch file: what the batch runner makes of it.
struct StoryboardBatchLine {
    std::size_t number{0};
    std::string text;
    // The target of the line ("APP" and its argument); an empty kind for a line without a
    // comma, which the runner skips.
    std::string kind;
    std::string argument;
    bool remark{false};
    StoryboardProblems problems;
};

// A batch file that a BATCH button runs.
struct StoryboardBatchFile {
    std::string file; // as the button names it
    std::string anchor;
    // Set when the file cannot be read.
    std::string error;
    std::vector<StoryboardBatchLine> lines;
    // Lines left out at the end, beyond those shown.
    std::size_t moreLines{0};
};

// One configuration file with the language keys that choose it, and its screens in the
// order they were reached, the first screen first.
struct StoryboardConfiguration {
    std::string configPath;
    std::vector<std::string> languageKeys;
    // Set when the configuration could not be drawn; it then has no screens.
    std::string error;
    std::vector<StoryboardScreen> screens;
    std::vector<StoryboardBatchFile> batchFiles;
    // The problems of the configuration that belong to no screen, button or batch line
    // shown: [Global], the language map, the sections of screens that do not load.
    StoryboardProblems problems;
};

// The text with &, <, >, " and ' written as character references, and control characters
// other than tab and line ends replaced by U+FFFD, for use in HTML text and attributes.
std::string HtmlEscaped(std::string_view text);

// The storyboard page: one self-contained HTML document (no script, nothing fetched from
// the network) that shows for each configuration a map of its screens (which button leads
// where), then every screen's picture with its problems and its buttons (caption, tool tip,
// tip, what a click does and where it leads, their problems), and the lines of each batch
// file with what each does. Each SCREEN target links to the entry of its screen, each BATCH
// target to its batch file. Pictures are referred to by their file names, relative to the
// page.
std::string StoryboardPageHtml(const std::vector<StoryboardConfiguration>& configurations);

} // namespace qv
