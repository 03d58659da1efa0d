// Listing lines made in a buffer that lives as long as the listing:
// numbers through std::to_chars and a table of hex digits, which write
// exactly what printf's %d, %Nu, %0Nu, %0NX and %.Nf write, without a format
// to read or a string to allocate.
#pragma once

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zeb::bgl {

// A value to write as 0x%0NX (or %0NX without the prefix).
struct Hex {
    unsigned long long value;
    std::size_t digits;
    bool prefix = true;
};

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
    // %d and %u: every integer as a number, std::uint8_t too.
    template <std::integral T>
        requires(!std::same_as<T, char> && !std::same_as<T, bool>)
    LineText& operator<<(T value) {
        if constexpr (std::is_unsigned_v<T>)
            return decimal(value, 0);
        else
            return number(value);
    }
    LineText& operator<<(Hex h) { return h.prefix ? hex(h.value, h.digits) : hex_digits(h.value, h.digits); }

    // %d, and %Nd and %Nu: right-aligned in at least `width` characters.
    LineText& number(long long value, std::size_t width = 0) { return digits_of(value, width, ' '); }
    // %0Nu: at least `digits` decimal digits, zeros in front.
    LineText& decimal(unsigned long long value, std::size_t digits) { return digits_of(value, digits, '0'); }
    // %-Ns: the text, then spaces to `width` characters.
    LineText& left(std::string_view text, std::size_t width) {
        *this << text;
        if (text.size() < width) std::fill_n(room(width - text.size()), width - text.size(), ' ');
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
    // "4B 53 46 4F": each byte as %02X, a space between.
    LineText& hex_bytes(std::span<const std::uint8_t> bytes) {
        if (bytes.empty()) return *this;
        char* at = room(3 * bytes.size() - 1);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i) *at++ = ' ';
            *at++ = "0123456789ABCDEF"[bytes[i] >> 4];
            *at++ = "0123456789ABCDEF"[bytes[i] & 0xF];
        }
        return *this;
    }
    // %.Nf
    LineText& fixed(double value, int decimals) {
        char text[400];
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        return *this << std::string_view(text, static_cast<std::size_t>(result.ptr - text));
    }

private:
    template <typename Integer>
    LineText& digits_of(Integer value, std::size_t width, char fill) {
        char digits[24];
        const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        char* at = room(std::max(length, width));
        if (length < width) at = std::fill_n(at, width - length, fill);
        std::copy(digits, digits + length, at);
        return *this;
    }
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

// The text that write(LineText&) makes, as a string of its own: for the
// few places (problem messages) that keep a text beyond its line.
template <typename Write>
std::string text_of(Write&& write) {
    LineText text;
    write(text);
    return std::string(text.view());
}

// A text given as it stands or as a writer, for the checks that name what
// they look for ("an NDB record", "the row list of grid row 3") in a line or
// a problem: written only where one is made. Lives for the call it is made for.
class TextRef {
public:
    TextRef(std::string_view text) : text_(text) {}
    TextRef(const char* text) : text_(text) {}
    TextRef(const std::string& text) : text_(text) {}
    template <typename Write>
        requires std::is_invocable_v<const Write&, LineText&>
    TextRef(const Write& write)
        : object_(&write), write_([](const void* object, LineText& out) { (*static_cast<const Write*>(object))(out); }) {}

    void operator()(LineText& out) const {
        if (write_)
            write_(object_, out);
        else
            out << text_;
    }
    std::string text() const { return text_of(*this); }

private:
    std::string_view text_;
    const void* object_ = nullptr;
    void (*write_)(const void*, LineText&) = nullptr;
};

}  // namespace zeb::bgl
