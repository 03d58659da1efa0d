// Short message text worked out in a constant expression, so that a message
// naming a limit is derived from the limit's own constant and can never
// name another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeb {

// At most 63 characters; a longer text does not compile.
class ShortText {
public:
    constexpr ShortText() = default;
    constexpr ShortText(std::string_view text) { *this += text; }

    constexpr ShortText& operator+=(std::string_view text) {
        for (char c : text) chars_[size_++] = c;
        return *this;
    }
    friend constexpr ShortText operator+(ShortText left, std::string_view right) { return left += right; }

    constexpr std::string_view view() const { return {chars_, size_}; }
    constexpr operator std::string_view() const { return view(); }

private:
    char chars_[64]{};
    std::size_t size_ = 0;
};

// A whole number of mebibytes as said to the user, e.g. "16 MiB".
constexpr ShortText mebibytes_text(std::uint64_t bytes) {
    constexpr std::uint64_t kMebibyte = 1024 * 1024;
    if (bytes % kMebibyte != 0) throw "not a whole number of mebibytes";
    char digits[20]{};
    std::size_t n = 0;
    for (std::uint64_t m = bytes / kMebibyte; n == 0 || m != 0; m /= 10) digits[n++] = static_cast<char>('0' + m % 10);
    ShortText text;
    while (n != 0) text += std::string_view(&digits[--n], 1);
    return text += " MiB";
}

}  // namespace zeb
