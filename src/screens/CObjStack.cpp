/*
 * Moves the last vector element out, then drops the moved-from slot.
 */
#include "screens/CObjStack.h"

namespace qv {

bool CObjStack::Pop(std::string& value) {
    if (m_items.empty())
        return false;
    value = std::move(m_items.back());
    m_items.pop_back();
    return true;
}

} // namespace qv
