// The bytes of one BGL file, read at any position: either a file in memory,
// or a source read through a window of bounded size that follows the walk
// forward, so that a file of any size takes the same memory. Every read
// names its position; `has` says whether a read of n bytes at a position
// stays inside the file, and the caller asks it before reading.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "converter/records/field.hpp"
#include "platform/bytes.hpp"

namespace zeb::bgl {

// Where the bytes of a file come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Exactly out.size() bytes from position; throws ReadError otherwise.
    virtual void read(std::uint64_t position, std::span<std::uint8_t> out) = 0;
};

// A file that could not be read to its end.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Image {
public:
    // The largest record read at once is 64 bytes; the window holds many.
    static constexpr std::size_t kWindow = 1 << 20;

    explicit Image(std::span<const std::uint8_t> bytes) : whole_(bytes), size_(bytes.size()) {}
    // window: the bytes held at once, at least the largest record's 64.
    explicit Image(ByteSource& source, std::size_t window = kWindow)
        : source_(&source), size_(source.size()), window_size_(std::max<std::size_t>(window, 64)) {}

    // Positions in the format are 32-bit; beyond that nothing is read.
    std::uint32_t size() const { return size_ > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(size_); }
    bool has(std::uint64_t position, std::uint64_t n) const { return position + n <= size(); }
    // The n bytes at position, which has() said are there.
    const std::uint8_t* at(std::uint32_t position, std::uint32_t n = 1) const {
        if (!source_) return whole_.data() + position;
        if (position < window_start_ || position + static_cast<std::uint64_t>(n) > window_start_ + window_.size())
            load(position, n);
        return window_.data() + (position - window_start_);
    }

    std::uint8_t u8(std::uint32_t p) const { return *at(p); }
    std::uint16_t u16(std::uint32_t p) const { return load_u16le(at(p, 2)); }
    std::int16_t i16(std::uint32_t p) const { return load_i16le(at(p, 2)); }
    std::int32_t i24(std::uint32_t p) const { return load_i24le(at(p, 3)); }
    std::uint32_t u24(std::uint32_t p) const { return load_u24le(at(p, 3)); }
    std::uint32_t u32(std::uint32_t p) const { return load_u32le(at(p, 4)); }
    std::int32_t i32(std::uint32_t p) const { return load_i32le(at(p, 4)); }
    // A field of the record that starts at p.
    template <typename T>
    T field(std::uint32_t p, const Field<T>& f) const {
        return f.load(at(p, static_cast<std::uint32_t>(f.end())));
    }

private:
    // A little before the position stays in the window, for the checks that
    // look back at the start of the record just read.
    void load(std::uint32_t position, std::uint32_t n) const {
        const auto behind = static_cast<std::uint32_t>(window_size_ / 16);
        window_start_ = position > behind ? position - behind : 0;
        const std::uint64_t end = std::min<std::uint64_t>(
            size(), std::max<std::uint64_t>(static_cast<std::uint64_t>(window_start_) + window_size_,
                                            static_cast<std::uint64_t>(position) + n));
        window_.resize(static_cast<std::size_t>(end - window_start_));
        if (position + static_cast<std::uint64_t>(n) > end) throw std::logic_error("a read beyond the end of the file");
        source_->read(window_start_, window_);
    }

    std::span<const std::uint8_t> whole_;
    ByteSource* source_ = nullptr;
    std::uint64_t size_;
    std::size_t window_size_ = 0;
    mutable std::vector<std::uint8_t> window_;
    mutable std::uint32_t window_start_ = 0;
};

}  // namespace zeb::bgl
