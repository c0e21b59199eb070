#pragma once

#include "platform/base/Error.h"
#include "platform/text/FoldedHash.h"
#include "platform/text/TextCase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// A collection of items under text keys: kept in insertion order, keys compared without
// regard to case. Adding a key that is already there is the duplicate-key error (457);
// asking for a missing key is the invalid-argument error (5).
//
// The entries lie in one array, each key's folded hash in another; a look-up scans the
// hashes of a small collection and probes a table of entry numbers in a large one. Adding
// an entry may move the others, so iterators and item pointers hold until the next add or
// remove.
template <typename T> class KeyedCollection {
public:
    struct Entry {
        std::string key;
        T item;
    };
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    void Add(std::string key, T item) {
        const std::uint32_t hash = FoldedTextHash(key);
        if (IndexOf(key, hash) != None)
            throw DuplicateKeyError();
        m_entries.push_back({std::move(key), std::move(item)});
        try {
            m_hashes.push_back(hash);
            if (m_entries.size() > ScanLimit) {
                if (m_entries.size() * 4 > m_table.size() * 3)
                    RebuildTable();
                else
                    Place(m_entries.size() - 1);
            }
        } catch (...) {
            // A table that could not grow is the one before, without the new entry.
            m_hashes.resize(m_entries.size() - 1);
            m_entries.pop_back();
            throw;
        }
    }

    // The item under the key, or nullptr.
    T* Find(std::string_view key) {
        const std::size_t i = IndexOf(key, FoldedTextHash(key));
        return i == None ? nullptr : &m_entries[i].item;
    }
    const T* Find(std::string_view key) const {
        const std::size_t i = IndexOf(key, FoldedTextHash(key));
        return i == None ? nullptr : &m_entries[i].item;
    }

    const T& Item(std::string_view key) const {
        const T* found = Find(key);
        if (!found)
            throw InvalidArgumentError();
        return *found;
    }

    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    void Remove(std::string_view key) {
        const std::size_t i = IndexOf(key, FoldedTextHash(key));
        if (i == None)
            throw InvalidArgumentError();
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        m_hashes.erase(m_hashes.begin() + static_cast<std::ptrdiff_t>(i));
        m_table.clear();
        if (m_entries.size() > ScanLimit)
            RebuildTable();
    }

    void Clear() {
        m_entries.clear();
        m_hashes.clear();
        m_table.clear();
    }

    // Makes room for `count` entries in all, for a collection whose size is known.
    void Reserve(std::size_t count) {
        m_entries.reserve(count);
        m_hashes.reserve(count);
    }

    // Gives back the room that growing left unused, for a collection that is complete.
    void ShrinkToFit() {
        m_entries.shrink_to_fit();
        m_hashes.shrink_to_fit();
    }

    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);
    // Up to this many entries, the hashes are scanned.
    static constexpr std::size_t ScanLimit = 16;

    std::size_t IndexOf(std::string_view key, std::uint32_t hash) const {
        if (m_table.empty()) {
            for (std::size_t i = 0; i < m_hashes.size(); ++i)
                if (m_hashes[i] == hash && EqualsNoCase(m_entries[i].key, key))
                    return i;
            return None;
        }
        const std::size_t mask = m_table.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t entry = m_table[slot];
            if (entry == 0)
                return None;
            if (m_hashes[entry - 1] == hash && EqualsNoCase(m_entries[entry - 1].key, key))
                return entry - 1;
        }
    }

    // Puts entry i into the table (slots hold entry numbers from 1; 0 is free).
    void Place(std::size_t i) {
        const std::size_t mask = m_table.size() - 1;
        std::size_t slot = m_hashes[i] & mask;
        while (m_table[slot] != 0)
            slot = (slot + 1) & mask;
        m_table[slot] = static_cast<std::uint32_t>(i + 1);
    }

    // A table at most three quarters full after the next doubling of the entries.
    void RebuildTable() {
        std::size_t size = 32;
        while (size * 3 < m_entries.size() * 8)
            size *= 2;
        m_table.assign(size, 0);
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            Place(i);
    }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_hashes;
    std::vector<std::uint32_t> m_table;
};

} // namespace qv
