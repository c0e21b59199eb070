#pragma once

#include <string>
#include <string_view>

namespace qv {

enum class DiscSeverity { Error, Warning };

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
// message, as it always did.
class DiscDiagnostics {
public:
    virtual ~DiscDiagnostics() = default;
    virtual void Report(DiscSeverity severity, const DiscPlace& place, std::string text) = 0;
};

// A sink with the place that the code at hand reads from, for code that reports about one
// value only (a picture, a font spec, a number).
struct DiscReport {
    DiscDiagnostics* sink{nullptr};
    DiscPlace place;

    explicit operator bool() const { return sink != nullptr; }
    void Error(std::string text) const {
        if (sink)
            sink->Report(DiscSeverity::Error, place, std::move(text));
    }
    void Warning(std::string text) const {
        if (sink)
            sink->Report(DiscSeverity::Warning, place, std::move(text));
    }
};

} // namespace qv
