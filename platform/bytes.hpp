// Little-endian packing and unpacking. Every multi-byte value in the package
// and in the BGL files passes through these helpers; nothing casts a struct
// over a buffer, so the host's byte order and struct layout never matter.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace zeb {

using Bytes = std::vector<std::uint8_t>;

// A value cut to 32-bit two's complement, as the files store positions and
// offsets.
constexpr std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

inline std::uint8_t load_u8(const std::uint8_t* p) { return p[0]; }

inline std::uint16_t load_u16le(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::int16_t load_i16le(const std::uint8_t* p) {
    return static_cast<std::int16_t>(load_u16le(p));
}

inline std::uint32_t load_u24le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16);
}

// The third byte is the signed high byte.
inline std::int32_t load_i24le(const std::uint8_t* p) {
    std::uint32_t v = load_u24le(p);
    if (v & 0x800000u) v |= 0xFF000000u;
    return static_cast<std::int32_t>(v);
}

inline std::uint32_t load_u32le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::int32_t load_i32le(const std::uint8_t* p) {
    return static_cast<std::int32_t>(load_u32le(p));
}

inline std::uint64_t load_u64le(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(load_u32le(p)) |
           (static_cast<std::uint64_t>(load_u32le(p + 4)) << 32);
}

// An IEEE 754 double stored little-endian.
inline double load_f64le(const std::uint8_t* p) {
    std::uint64_t bits = load_u64le(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline void store_u16le(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void store_i16le(std::uint8_t* p, std::int16_t v) { store_u16le(p, static_cast<std::uint16_t>(v)); }

inline void store_u24le(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
}

inline void store_u32le(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline void store_i32le(std::uint8_t* p, std::int32_t v) { store_u32le(p, static_cast<std::uint32_t>(v)); }

// On a little-endian host the value's own bytes are already in file order,
// and one copy stores them; elsewhere they are stored one by one.
inline void store_u64le(std::uint8_t* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        store_u32le(p, static_cast<std::uint32_t>(v));
        store_u32le(p + 4, static_cast<std::uint32_t>(v >> 32));
    }
}

inline void store_f64le(std::uint8_t* p, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    store_u64le(p, bits);
}

inline void append_u8(Bytes& out, std::uint8_t v) { out.push_back(v); }

inline void append_u16le(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void append_i16le(Bytes& out, std::int16_t v) { append_u16le(out, static_cast<std::uint16_t>(v)); }

inline void append_u24le(Bytes& out, std::uint32_t v) {
    std::uint8_t b[3];
    store_u24le(b, v);
    out.insert(out.end(), b, b + 3);
}

inline void append_u32le(Bytes& out, std::uint32_t v) {
    std::uint8_t b[4];
    store_u32le(b, v);
    out.insert(out.end(), b, b + 4);
}

inline void append_i32le(Bytes& out, std::int32_t v) { append_u32le(out, static_cast<std::uint32_t>(v)); }

inline void append_f64le(Bytes& out, double d) {
    std::uint8_t b[8];
    store_f64le(b, d);
    out.insert(out.end(), b, b + 8);
}

inline void append_bytes(Bytes& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace zeb
