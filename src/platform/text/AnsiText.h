#pragma once

#include "platform/text/CodePage.h"

#include <string>
#include <string_view>

// The program's UTF-8 texts as the system's ANSI functions take them (8-bit text in the
// system's code page) and back: the Windows implementations convert at every call.
namespace qv {

inline std::string ToAnsi(std::string_view utf8) {
    return EncodeCodePage(utf8, SystemCodePage());
}

inline std::string FromAnsi(std::string_view ansi) {
    return DecodeCodePage(ansi, SystemCodePage());
}

} // namespace qv
