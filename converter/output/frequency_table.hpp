// The beacon file's table of VOR frequency channels: for each channel from
// the package's low to its high channel, the position of the channel's first
// block of VOR records, counted from the VOR section start at 128.
#pragma once

#include <array>
#include <cstdint>

#include "converter/output/output_sink.hpp"
#include "converter/records/bgl_records.hpp"

namespace zeb {

// (f - 10800) / 5 in signed 16-bit arithmetic, truncated toward zero:
// channel 0 is 108.00 MHz, channel 199 is 117.95 MHz.
constexpr std::int16_t frequency_channel(std::int16_t frequency) {
    return static_cast<std::int16_t>(static_cast<std::int16_t>(frequency - 10800) / 5);
}

class FrequencyTable {
public:
    static constexpr int kChannels = 200;
    static constexpr std::uint8_t kOpcode = FrequencyEntry::kOpcode;
    static constexpr std::size_t kEntrySize = FrequencyEntry::kSize;

    FrequencyTable() { entries_.fill(-1); }

    // Keeps the position of the channel's first block; the channel must lie
    // within 0 to 199.
    void mark_channel(std::int16_t channel, std::uint32_t position);

    // The entries from low to high channel, both included, as 5-byte records.
    void write(OutputSink& output, std::int16_t low, std::int16_t high) const;

    std::int32_t entry(int channel) const { return entries_.at(static_cast<std::size_t>(channel)); }

private:
    std::array<std::int32_t, kChannels> entries_;
};

}  // namespace zeb
