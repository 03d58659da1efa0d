// The 128-byte header at the start of every BGL file: the file's number, the
// package's four area bounds, and the positions of the file's sections.
// Every byte that no field sets is 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "converter/output/output_sink.hpp"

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

    void set_u16(std::size_t offset, std::uint16_t value);
    void set_u32(std::size_t offset, std::uint32_t value);
    std::uint32_t u32(std::size_t offset) const;

    std::span<std::uint8_t, kAreaBoundsSize> area_bounds() {
        return std::span<std::uint8_t, kAreaBoundsSize>(bytes_.data() + kAreaBounds, kAreaBoundsSize);
    }
    std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, kSize> bytes_{};
};

// The first section of every file begins right behind the header; it is also
// the VOR section start from which the frequency table and every VOR
// block's band offsets count.
inline constexpr std::uint32_t kFirstSectionStart = BglHeader::kSize;

// Writes the header over the first 128 bytes of the output; the output then
// stands at position 128.
void write_header(OutputSink& output, const BglHeader& header);

}  // namespace zeb
