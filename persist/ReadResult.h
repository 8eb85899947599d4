#pragma once
// The outcome of reading something stored: the value, or the text of what failed.

#include <optional>
#include <string>
#include <utility>

namespace corvella {

template <class T>
struct ReadResult {
    std::optional<T> Value;
    std::string Error; // empty when Value holds something

    static ReadResult Ok(T value) { return ReadResult{std::move(value), {}}; }
    static ReadResult Fail(std::string error) { return ReadResult{std::nullopt, std::move(error)}; }
    explicit operator bool() const { return Value.has_value(); }
};

} // namespace corvella
