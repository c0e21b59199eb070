#include "platform/text/CaseMapping.h"

#include <unicode/uchar.h>

// ICU's simple case mapping and default simple case folding.
namespace qv::casemap {

char32_t Upper(char32_t c) {
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

char32_t Lower(char32_t c) {
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

char32_t Fold(char32_t c) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

} // namespace qv::casemap
