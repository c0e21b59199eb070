#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One button of a screen as the storyboard shows it.
struct StoryboardButton {
    // Where it stands: "User button 1" (the lowest), "Help", "Back", "Exit", "URL".
    std::string place;
    std::string caption;
    std::string kind;   // the target kind: "SCREEN", "BACK", "APP", ...
    std::string target; // the argument text of the target
    // For a SCREEN target: the anchor of the target screen's entry; empty when that screen
    // has none.
    std::string targetAnchor;
    // False when the screen does not show it (Back before there is a history).
    bool shown{true};
    // The picture of its pressed or rollover look, by file name; empty for none.
    std::string lookPicture;
    std::string look; // "pressed" or "rollover"
};

// One screen: its picture and its buttons.
struct StoryboardScreen {
    std::string spec;
    std::string anchor; // unique on the page: letters, digits and '-'
    std::string picture;
    int width{0}; // of the picture, in pixels
    int height{0};
    std::string defaultTip;
    std::vector<StoryboardButton> buttons;
};

// One configuration file with the language keys that choose it, and its screens in the
// order they were reached, the first screen first.
struct StoryboardConfiguration {
    std::string configPath;
    std::vector<std::string> languageKeys;
    // Set when the configuration could not be loaded; it then has no screens.
    std::string error;
    std::vector<StoryboardScreen> screens;
};

// The text with &, <, >, " and ' written as character references, and control characters
// other than tab and line ends replaced by U+FFFD, for use in HTML text and attributes.
std::string HtmlEscaped(std::string_view text);

// The storyboard page: one self-contained HTML document (no script, nothing fetched from
// the network) that shows every screen's picture with its buttons, what each does and
// where it leads, and links each SCREEN target to the entry of its screen. Pictures are
// referred to by their file names, relative to the page.
std::string StoryboardPageHtml(const std::vector<StoryboardConfiguration>& configurations);

} // namespace qv
