// Listing lines made in a buffer that lives as long as the listing:
// numbers through std::to_chars and a table of hex digits, which write
// exactly what printf's %d, %Nu, %0NX and %.Nf write, without a format to
// read or a string to allocate.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeb::bgl {

class LineText {
public:
    LineText() = default;
    LineText(const LineText&) = delete;  // it points into its own buffer
    LineText& operator=(const LineText&) = delete;

    void clear() { size_ = 0; }  // keeps the buffer
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

    LineText& operator<<(std::string_view text) {
        std::copy(text.begin(), text.end(), room(text.size()));
        return *this;
    }
    LineText& operator<<(char c) {
        *room(1) = c;
        return *this;
    }

    // %d, and %Nd and %Nu: right-aligned in at least `width` characters.
    LineText& number(long long value, std::size_t width = 0) {
        char digits[24];
        const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        char* at = room(std::max(length, width));
        if (length < width) at = std::fill_n(at, width - length, ' ');
        std::copy(digits, digits + length, at);
        return *this;
    }
    // 0x%0NX: "0x" and at least `digits` upper-case hex digits.
    LineText& hex(unsigned long long value, std::size_t digits) {
        *this << "0x";
        return hex_digits(value, digits);
    }
    // %0NX without the 0x.
    LineText& hex_digits(unsigned long long value, std::size_t digits) {
        std::size_t length = 1;
        while (length < 16 && value >> (4 * length) != 0) ++length;
        length = std::max(length, digits);
        char* at = room(length);
        for (std::size_t i = length; i-- > 0; value >>= 4) at[i] = "0123456789ABCDEF"[value & 0xF];
        return *this;
    }
    // %.Nf
    LineText& fixed(double value, int decimals) {
        char text[400];
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        return *this << std::string_view(text, static_cast<std::size_t>(result.ptr - text));
    }

private:
    char* room(std::size_t n) {
        if (static_cast<std::size_t>(capacity_ - data_) - size_ < n) grow(n);
        char* at = data_ + size_;
        size_ += n;
        return at;
    }
    [[gnu::noinline]] void grow(std::size_t n) {
        buffer_.resize(std::max(2 * buffer_.size(), size_ + n + 256));
        data_ = buffer_.data();
        capacity_ = data_ + buffer_.size();
    }

    std::string buffer_;
    char* data_ = nullptr;
    char* capacity_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace zeb::bgl
