// The bytes of one BGL file, read at any position. Every read names its
// position; `has` says whether a read of n bytes at a position stays inside
// the file.
#pragma once

#include <cstdint>
#include <span>

#include "converter/records/field.hpp"
#include "platform/bytes.hpp"

namespace zeb::bgl {

class Image {
public:
    explicit Image(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }
    bool has(std::uint64_t position, std::uint64_t n) const { return position + n <= bytes_.size(); }
    const std::uint8_t* at(std::uint32_t position) const { return bytes_.data() + position; }

    std::uint8_t u8(std::uint32_t p) const { return bytes_[p]; }
    std::uint16_t u16(std::uint32_t p) const { return load_u16le(at(p)); }
    std::int16_t i16(std::uint32_t p) const { return load_i16le(at(p)); }
    std::int32_t i24(std::uint32_t p) const { return load_i24le(at(p)); }
    std::uint32_t u24(std::uint32_t p) const { return load_u24le(at(p)); }
    std::uint32_t u32(std::uint32_t p) const { return load_u32le(at(p)); }
    std::int32_t i32(std::uint32_t p) const { return load_i32le(at(p)); }
    // A field of the record that starts at p.
    template <typename T>
    T field(std::uint32_t p, const Field<T>& f) const {
        return f.load(at(p));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace zeb::bgl
