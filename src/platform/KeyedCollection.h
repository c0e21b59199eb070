#pragma once

#include "platform/Error.h"
#include "platform/TextCase.h"

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace qv {

// A collection of items under text keys: kept in insertion order, keys compared without
// regard to case. Adding a key that is already there is the duplicate-key error (457);
// asking for a missing key is the invalid-argument error (5).
template <typename T> class KeyedCollection {
public:
    struct Entry {
        std::string key;
        T item;
    };
    using const_iterator = typename std::list<Entry>::const_iterator;
    using iterator = typename std::list<Entry>::iterator;

    void add(std::string key, T item) {
        const auto [slot, added] = m_index.try_emplace(FoldCase(key), m_entries.end());
        if (!added)
            throw DuplicateKeyError();
        try {
            m_entries.push_back({std::move(key), std::move(item)});
        } catch (...) {
            m_index.erase(slot);
            throw;
        }
        slot->second = std::prev(m_entries.end());
    }

    // The item under the key, or nullptr.
    T* find(std::string_view key) {
        auto it = m_index.find(FoldCase(key));
        return it == m_index.end() ? nullptr : &it->second->item;
    }
    const T* find(std::string_view key) const {
        auto it = m_index.find(FoldCase(key));
        return it == m_index.end() ? nullptr : &it->second->item;
    }

    const T& item(std::string_view key) const {
        const T* found = find(key);
        if (!found)
            throw InvalidArgumentError();
        return *found;
    }

    bool contains(std::string_view key) const { return find(key) != nullptr; }

    void remove(std::string_view key) {
        auto it = m_index.find(FoldCase(key));
        if (it == m_index.end())
            throw InvalidArgumentError();
        m_entries.erase(it->second);
        m_index.erase(it);
    }

    void clear() {
        m_entries.clear();
        m_index.clear();
    }

    std::size_t count() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::list<Entry> m_entries;
    std::unordered_map<std::string, iterator> m_index;
};

} // namespace qv
