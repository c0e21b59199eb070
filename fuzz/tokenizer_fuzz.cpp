// Splits arbitrary bytes into tokens: the first byte picks how many of the next bytes are the
// delimiters, the rest is the text. Checks that the tokenizer always advances, never returns
// a double quote inside a token, and gives tokens that are slices of the text.
#include "platform/base/Error.h"
#include "services/MParse.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::size_t delimCount = std::min<std::size_t>(data[0] % 4, size - 1);
    std::string delims(reinterpret_cast<const char*>(data + 1), delimCount);
    const std::string text(reinterpret_cast<const char*>(data + 1 + delimCount),
                           size - 1 - delimCount);
    if (text.empty())
        return 0; // an empty text would continue the previous input

    const std::size_t delimsBefore = delims.size();
    std::size_t calls = 0;
    int lastStart = 0;
    try {
        std::string_view next = text;
        for (;;) {
            int start = -1;
            const std::string token = qv::GetToken(next, delims, &start);
            next = {};
            ++calls;
            if (token.empty())
                break;
            if (token.find('"') != std::string::npos || start <= lastStart ||
                text.find(token) == std::string::npos || calls > text.size() + 1)
                std::abort();
            lastStart = start;
        }
    } catch (const qv::Error& e) {
        if (e.Number() != qv::ErrorNumber::Overflow || text.size() <= 32767)
            std::abort();
        return 0;
    }
    if (!text.empty() && delims.size() != delimsBefore + calls)
        std::abort();
    return 0;
}
