#pragma once

#include <string>
#include <vector>

namespace qv {

// A last-in, first-out stack of texts, kept in the order of their pushing.
class CObjStack {
public:
    // Puts a copy of the value on top; always true.
    bool Push(const std::string& value) {
        m_items.push_back(value);
        return true;
    }

    // False, leaving `value` untouched, when the stack is empty; otherwise moves the top
    // value into `value` and removes it.
    bool Pop(std::string& value);

    bool IsEmpty() const { return m_items.empty(); }

private:
    std::vector<std::string> m_items;
};

} // namespace qv
