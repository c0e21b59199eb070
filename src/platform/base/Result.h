#pragma once

#include "platform/base/Error.h"

#include <optional>
#include <utility>
#include <variant>

namespace qv {

// What a service at the edge of the operating system gives back: its answer, or the
// qv::Error that says why there is none, with the system's own message kept. Callers look
// at it where the answer is needed; nothing is thrown.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    // The answer. Asked of a result without one, it raises the error, for code whose caller
    // takes every failure as an error.
    const T& Value() const& {
        Check();
        return std::get<0>(m_state);
    }
    T& Value() & {
        Check();
        return std::get<0>(m_state);
    }
    T&& Value() && {
        Check();
        return std::get<0>(std::move(m_state));
    }
    // Why there is no answer; only when there is none.
    const Error& Failure() const { return std::get<1>(m_state); }

private:
    void Check() const {
        if (!HasValue())
            throw Failure();
    }

    std::variant<T, Error> m_state;
};

// A result that carries no answer: done, or the error.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool HasValue() const { return !m_error; }
    explicit operator bool() const { return HasValue(); }

    // Why it was not done; only when it was not.
    const Error& Failure() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

} // namespace qv
