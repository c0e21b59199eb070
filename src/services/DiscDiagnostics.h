#pragma once

#include <string>
#include <string_view>

namespace qv {

// How much a problem costs the menu: Fatal stops start-up (the menu does not open), Error
// loses a piece of it (a button that does nothing, a picture not shown), Warning only looks
// wrong.
enum class DiscSeverity { Fatal, Error, Warning };

// Where in the definitions a problem lies: an INI file as the definitions name it (a DOS
// path), a section and a key in it. An empty key means the section itself; an empty section
// the file as a whole.
struct DiscPlace {
    std::string file;
    std::string section;
    std::string key;
};

// Receives the problems that the loading code finds when a disc is checked rather than
// started. Start-up has none: there the loading code stops at the first error with its
// message, as it always did. `rule` names the kind of problem with a stable id
// ("screen-section-missing"), for tools that sort or filter the reports.
class DiscDiagnostics {
public:
    virtual ~DiscDiagnostics() = default;
    virtual void Report(DiscSeverity severity, const DiscPlace& place, std::string_view rule,
                        std::string text) = 0;
};

// A sink with the place that the code at hand reads from, for code that reports about one
// value only (a picture, a font spec, a number).
struct DiscReport {
    DiscDiagnostics* sink{nullptr};
    DiscPlace place;
    // What a value costs that would raise an error where the program reads it: Fatal while
    // start-up reads it, Error where it is read later (a screen shown after the first).
    DiscSeverity raises{DiscSeverity::Fatal};

    explicit operator bool() const { return sink != nullptr; }
    void Fatal(std::string_view rule, std::string text) const {
        Report(DiscSeverity::Fatal, rule, std::move(text));
    }
    void Error(std::string_view rule, std::string text) const {
        Report(DiscSeverity::Error, rule, std::move(text));
    }
    void Warning(std::string_view rule, std::string text) const {
        Report(DiscSeverity::Warning, rule, std::move(text));
    }
    // A value that the program would stop at with an error.
    void Raises(std::string_view rule, std::string text) const {
        Report(raises, rule, std::move(text));
    }
    void Report(DiscSeverity severity, std::string_view rule, std::string text) const {
        if (sink)
            sink->Report(severity, place, rule, std::move(text));
    }
};

} // namespace qv
