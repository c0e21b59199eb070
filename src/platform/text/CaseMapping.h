#pragma once

// The system's simple case mapping of one code point (never to more than one), for
// TextCase.cpp. Internal to the text services.
namespace qv::casemap {

char32_t Upper(char32_t c);
char32_t Lower(char32_t c);
// The folded form, for comparing without regard to case.
char32_t Fold(char32_t c);

} // namespace qv::casemap
