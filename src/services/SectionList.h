#pragma once

#include <string>
#include <vector>

namespace qv {

// A list of texts numbered from 1, as section operations fill and take it. It can be
// unsized (never given bounds) or sized to an upper bound; growing keeps the contents.
class SectionList {
public:
    SectionList() = default;
    explicit SectionList(int upperBound) { Resize(upperBound); }

    bool HasElements() const { return m_sized; }
    int UpperBound() const { return static_cast<int>(m_slots.size()); }
    void Resize(int upperBound) {
        m_slots.resize(upperBound > 0 ? static_cast<std::size_t>(upperBound) : 0);
        m_sized = true;
    }

    // Slot i (1-based); out of bounds is the subscript error (9).
    std::string& operator[](int i);
    const std::string& operator[](int i) const;

private:
    std::vector<std::string> m_slots;
    bool m_sized{false};
};

} // namespace qv
