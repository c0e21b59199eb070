/*
 * Turns the text of a setting into a 16- or 32-bit integer through one shared template, which gets
 * the rounding function and the wording of its range from the two public readers. A report with a
 * sink turns the rounding function's Error into a reported one and a result of 0; without a sink
 * the Error reaches the caller.
 */
#include "services/ReportedNumber.h"

#include "platform/base/Error.h"
#include "services/NumberText.h"
#include "services/QVUtilities.h"

#include <cstdio>

namespace qv {

namespace {

std::string NumberText(double value) {
    // The longest "%.15g" result, such as -1.23456789012345e-308, has 22 characters, so 32 bytes
    // leave room for the closing NUL.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// The value as the reports name it: "x '12a'", or "'12a'" without a name.
std::string Subject(std::string_view what, std::string_view text) {
    return what.empty() ? Quoted(text) : std::string(what) + " " + Quoted(text);
}

template <typename Int>
Int ReadReported(std::string_view text, const DiscReport& report, std::string_view what,
                 Int (*round)(double), const char* range) {
    const double value = NumericValue(text);
    if (!report)
        return round(value);
    // The warning comes before the rounding, so '99999x' read as 16 bits gives both the warning
    // and the range error.
    ReportNotANumber(what, text, value, report);
    try {
        return round(value);
    } catch (const Error&) {
        report.Raises("number-out-of-range",
                      Subject(what, text) + " is out of range (" + range + ")");
        return 0;
    }
}

} // namespace

void ReportNotANumber(std::string_view what, std::string_view text, double readsAs,
                      const DiscReport& report) {
    // An empty text gives no warning.
    if (!report || text.empty() || WholeNumericValue(text))
        return;
    report.Warning("not-a-number",
                   Subject(what, text) + " is not a number: it reads as " + NumberText(readsAs));
}

int16_t ReadInt16Reported(std::string_view text, const DiscReport& report, std::string_view what) {
    return ReadReported<int16_t>(text, report, what, &RoundToInt16, "-32768 to 32767");
}

int32_t ReadInt32Reported(std::string_view text, const DiscReport& report, std::string_view what) {
    return ReadReported<int32_t>(text, report, what, &RoundToInt32, "-2147483648 to 2147483647");
}

} // namespace qv
