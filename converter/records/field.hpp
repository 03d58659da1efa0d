// One field of a fixed-size record: its name, where it stands and how many
// bytes it takes. A record's fields are named constants beside the record
// (see package_records.hpp); the converter reads and writes raw records
// through them, and the tools turn the same constants into their typed
// records, their text and their listings, so that a field is defined once.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "converter/records/units.hpp"  // Angle
#include "platform/bytes.hpp"

namespace zeb {

// Field value types that are not numbers: a fixed text field (printable
// text padded with NULs, or any bytes), and bytes a record only carries.
struct Text {};
struct Raw {};

// What a listing says beside a field's value, where it says anything.
enum class Note { none, feet_in_metres, metres, ndb_range, vor_shape, replaced, replaced_by_60, filled_in };

template <typename T>
struct Field {
    const char* name;
    std::size_t offset;
    std::size_t width;

    constexpr std::size_t end() const { return offset + width; }

    // The field's bytes within the record's (an array or a span of bytes).
    template <typename Record>
    auto in(Record&& record) const {
        return std::span(record).subspan(offset, width);
    }

    // The value of an integer field of 1 to 4 bytes, little-endian, sign
    // extended from its own width when T is signed; a double of 8 bytes.
    T load(const std::uint8_t* record) const
        requires std::is_arithmetic_v<T>
    {
        const std::uint8_t* p = record + offset;
        if constexpr (std::is_floating_point_v<T>) {
            return load_f64le(p);
        } else {
            std::uint32_t v = 0;
            switch (width) {
            case 1: v = p[0]; break;
            case 2: v = load_u16le(p); break;
            case 3: v = load_u24le(p); break;
            case 4: v = load_u32le(p); break;
            default:
                for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
            }
            if constexpr (std::is_signed_v<T>) {
                const std::uint32_t sign = 1u << (8 * width - 1);
                if (width < 4 && (v & sign)) v |= ~((sign << 1) - 1);
            }
            return static_cast<T>(v);
        }
    }

    // Stores the value's low `width` bytes, little-endian.
    void store(std::uint8_t* record, T value) const
        requires std::is_arithmetic_v<T>
    {
        std::uint8_t* p = record + offset;
        if constexpr (std::is_floating_point_v<T>) {
            store_f64le(p, value);
        } else {
            const auto v = static_cast<std::uint32_t>(value);
            switch (width) {
            case 1: p[0] = static_cast<std::uint8_t>(v); break;
            case 2: store_u16le(p, static_cast<std::uint16_t>(v)); break;
            case 3: store_u24le(p, v); break;
            case 4: store_u32le(p, v); break;
            default:
                for (std::size_t i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        }
    }
};

// The smallest and largest value an integer field holds.
template <typename T>
constexpr std::int64_t field_min(const Field<T>& f) {
    if constexpr (std::is_signed_v<T>) return -(std::int64_t{1} << (8 * f.width - 1));
    return 0;
}
template <typename T>
constexpr std::int64_t field_max(const Field<T>& f) {
    if constexpr (std::is_signed_v<T>) return (std::int64_t{1} << (8 * f.width - 1)) - 1;
    return (std::int64_t{1} << (8 * f.width)) - 1;
}

// True when the field's width suits its type: integers of their own size
// or, for 32-bit values, of 3 bytes; doubles of 8.
template <typename T>
constexpr bool width_fits(const Field<T>& f) {
    if constexpr (std::is_same_v<T, Text> || std::is_same_v<T, Raw>) return f.width > 0;
    if constexpr (std::is_floating_point_v<T>) return f.width == 8;
    if constexpr (sizeof(T) == 4) return f.width == 3 || f.width == 4;
    return f.width == sizeof(T);
}

}  // namespace zeb
