#pragma once

#include "platform/text/KeyedCollection.h"

#include <string>
#include <vector>

namespace qv::test {

// The keys of a keyed collection, in its order.
template <typename T> std::vector<std::string> KeysOf(const KeyedCollection<T>& collection) {
    std::vector<std::string> keys;
    for (const auto& entry : collection)
        keys.push_back(entry.key);
    return keys;
}

} // namespace qv::test
