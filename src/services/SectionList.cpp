/*
 * Checks a 1-based index against the current bound before touching slot i - 1, so a list without
 * slots refuses every index.
 */
#include "services/SectionList.h"

#include "platform/base/Error.h"

namespace qv {

std::string& SectionList::operator[](int i) {
    if (i < 1 || i > UpperBound())
        throw SubscriptOutOfRangeError();
    return m_slots[static_cast<std::size_t>(i - 1)];
}

const std::string& SectionList::operator[](int i) const {
    if (i < 1 || i > UpperBound())
        throw SubscriptOutOfRangeError();
    return m_slots[static_cast<std::size_t>(i - 1)];
}

} // namespace qv
