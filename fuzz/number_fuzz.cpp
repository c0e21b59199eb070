// Reads arbitrary bytes as a number text, then rounds it both ways. Nothing may crash or
// hang; a failure of the rounding is only ever the overflow error.
#include "platform/base/Error.h"
#include "services/NumberText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = qv::NumericValue(text);
    if (std::isnan(value))
        std::abort();
    if (const auto whole = qv::WholeNumericValue(text); whole && *whole != value)
        std::abort();
    for (auto round : {+[](double v) { return static_cast<int32_t>(qv::RoundToInt16(v)); },
                       +[](double v) { return qv::RoundToInt32(v); }}) {
        try {
            const int32_t rounded = round(value);
            if (std::fabs(rounded - value) > 0.5)
                std::abort();
        } catch (const qv::Error& e) {
            if (e.Number() != qv::ErrorNumber::Overflow)
                std::abort();
        }
    }
    return 0;
}
