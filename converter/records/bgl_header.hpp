// The 128-byte header at the start of every BGL file: the file's number, the
// package's four area bounds, and the positions of the file's sections.
// Every byte that no field sets is 0. The converter writes it, bgldump and
// the tests read it, through the offsets and the field list here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/bytes.hpp"

namespace zeb {

class BglHeader {
public:
    static constexpr std::size_t kSize = 128;

    // Field offsets.
    static constexpr std::size_t kFileNumber = 0;      // 16-bit: 1, 3 or 4
    static constexpr std::size_t kAreaBounds = 2;      // 16 bytes, copied as is
    static constexpr std::size_t kAreaBoundsSize = 16;
    static constexpr std::size_t kVorSection = 18;     // -zeb3
    static constexpr std::size_t kLowChannel = 22;     // -zeb3, signed 16-bit
    static constexpr std::size_t kHighChannel = 24;    // -zeb3, signed 16-bit
    static constexpr std::size_t kObjectSection = 46;  // -zeb1
    static constexpr std::size_t kAirportSection = 58; // -zeb1
    static constexpr std::size_t kGeoAreaSection = 66; // -zeb4
    static constexpr std::size_t kAtisSection = 74;    // -zeb4
    static constexpr std::size_t kNdbSection = 78;     // -zeb3
    static constexpr std::size_t kPointSection = 102;  // -zeb3

    void set_u16(std::size_t offset, std::uint16_t value) { store_u16le(bytes_.data() + offset, value); }
    void set_u32(std::size_t offset, std::uint32_t value) { store_u32le(bytes_.data() + offset, value); }
    std::uint32_t u32(std::size_t offset) const { return load_u32le(bytes_.data() + offset); }

    std::span<std::uint8_t, kAreaBoundsSize> area_bounds() {
        return std::span<std::uint8_t, kAreaBoundsSize>(bytes_.data() + kAreaBounds, kAreaBoundsSize);
    }
    std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, kSize> bytes_{};
};

// What a header field holds, as a listing shows it.
enum class HeaderValue { number, metre_latitude, longitude32, position, channel };

// One field of the header: its name, where it stands, its width, the file
// that has it (0: every file) and what it holds.
struct BglHeaderField {
    const char* name;
    std::size_t offset;
    std::size_t width;
    int file;
    HeaderValue value;
};

// Every field of the header, those of every file first, then those of files
// 1, 3 and 4; every other byte of a header is 0.
inline constexpr std::array<BglHeaderField, 14> kBglHeaderFields = {{
    {"file number", BglHeader::kFileNumber, 2, 0, HeaderValue::number},
    {"north bound", BglHeader::kAreaBounds, 4, 0, HeaderValue::metre_latitude},
    {"south bound", BglHeader::kAreaBounds + 4, 4, 0, HeaderValue::metre_latitude},
    {"east bound", BglHeader::kAreaBounds + 8, 4, 0, HeaderValue::longitude32},
    {"west bound", BglHeader::kAreaBounds + 12, 4, 0, HeaderValue::longitude32},
    {"object section", BglHeader::kObjectSection, 4, 1, HeaderValue::position},
    {"airport section", BglHeader::kAirportSection, 4, 1, HeaderValue::position},
    {"VOR section", BglHeader::kVorSection, 4, 3, HeaderValue::position},
    {"low channel", BglHeader::kLowChannel, 2, 3, HeaderValue::channel},
    {"high channel", BglHeader::kHighChannel, 2, 3, HeaderValue::channel},
    {"NDB section", BglHeader::kNdbSection, 4, 3, HeaderValue::position},
    {"point-record section", BglHeader::kPointSection, 4, 3, HeaderValue::position},
    {"geo-area section", BglHeader::kGeoAreaSection, 4, 4, HeaderValue::position},
    {"ATIS section", BglHeader::kAtisSection, 4, 4, HeaderValue::position},
}};

// The field at a header offset; the offset must be a field's.
consteval const BglHeaderField& header_field(std::size_t offset) {
    for (const BglHeaderField& f : kBglHeaderFields)
        if (f.offset == offset) return f;
    throw "not a header field";  // does not compile
}

// The first section of every file begins right behind the header; it is also
// the VOR section start from which the frequency table and every VOR
// block's band offsets count.
inline constexpr std::uint32_t kFirstSectionStart = BglHeader::kSize;

}  // namespace zeb
