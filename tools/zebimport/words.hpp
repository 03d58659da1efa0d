// Reading the words and numbers of a source line, without copying it.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace zeb::import {

// The words of a line separated by spaces and tabs, taken one by one.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) {}

    // The next word; empty at the end of the line.
    std::string_view next() {
        skip_blanks();
        std::size_t n = 0;
        while (n < rest_.size() && !blank(rest_[n])) ++n;
        const std::string_view word = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return word;
    }
    // Everything after the words taken, without its leading and trailing
    // blanks: a name that may hold spaces.
    std::string_view rest() {
        skip_blanks();
        std::string_view r = rest_;
        while (!r.empty() && blank(r.back())) r.remove_suffix(1);
        return r;
    }

private:
    static bool blank(char c) { return c == ' ' || c == '\t'; }
    void skip_blanks() {
        while (!rest_.empty() && blank(rest_.front())) rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

// A finite decimal number, the whole word; none for anything else ("nan"
// and "inf" included).
inline std::optional<double> number(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    double v = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

inline std::optional<long> integer(std::string_view word) {
    long v = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

}  // namespace zeb::import
