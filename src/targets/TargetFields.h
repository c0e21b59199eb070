#pragma once

#include "services/MParse.h"
#include "services/QVUtilities.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// The first field of an argument by the delimiters blank and comma, as APP, APPASSO and URL
// take it.
inline std::string FirstWord(const std::string& argument) {
    if (argument.empty())
        return {}; // an empty text would continue the tokenizer's last one
    std::string delims = " ,";
    return GetToken(argument, delims);
}

// The first N comma-separated fields of a target's argument, each trimmed; a run of commas
// counts as one, as the tokenizer reads it. Missing fields are empty.
template <std::size_t N> std::array<std::string, N> CommaFields(const std::string& targ) {
    std::array<std::string, N> fields;
    if (targ.empty())
        return fields; // an empty text would continue the tokenizer's last one
    std::string delims = ",";
    for (std::size_t i = 0; i < N; ++i)
        fields[i] = std::string(TrimBlanks(GetToken(i == 0 ? std::string_view(targ) : "", delims)));
    return fields;
}

} // namespace qv
