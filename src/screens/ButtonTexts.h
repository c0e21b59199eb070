#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace qv {

// The texts of one button in one block of exactly their size: a disc holds many buttons, and
// separate strings would each cost their own header and allocation.
class ButtonTexts {
public:
    enum Field : std::size_t { Path, Title, ToolTip, TextToolTip, Target, FieldCount };
    using Values = std::array<std::string_view, FieldCount>;

    std::string_view Get(Field field) const {
        const std::uint32_t begin = field == 0 ? 0 : m_ends[field - 1];
        return {m_chars.get() + begin, m_ends[field] - begin};
    }

    // Replaces every text; the values may be views into this block.
    void Assign(const Values& values) {
        std::size_t total = 0;
        for (std::string_view value : values)
            total += value.size();
        auto chars = std::make_unique_for_overwrite<char[]>(total);
        std::array<std::uint32_t, FieldCount> ends{};
        std::size_t at = 0;
        for (std::size_t i = 0; i < FieldCount; ++i) {
            if (!values[i].empty())
                std::memcpy(chars.get() + at, values[i].data(), values[i].size());
            at += values[i].size();
            ends[i] = static_cast<std::uint32_t>(at);
        }
        m_chars = std::move(chars);
        m_ends = ends;
    }

    // Puts a field's ASCII letters in upper case where it stands.
    void UpperAscii(Field field) {
        const std::uint32_t begin = field == 0 ? 0 : m_ends[field - 1];
        for (char* c = m_chars.get() + begin; c != m_chars.get() + m_ends[field]; ++c)
            if (*c >= 'a' && *c <= 'z')
                *c = static_cast<char>(*c - 'a' + 'A');
    }

    void Set(Field field, std::string_view text) {
        Values values;
        for (std::size_t i = 0; i < FieldCount; ++i)
            values[i] = Get(static_cast<Field>(i));
        values[field] = text;
        Assign(values);
    }

private:
    std::unique_ptr<char[]> m_chars;
    std::array<std::uint32_t, FieldCount> m_ends{};
};

} // namespace qv
