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

    static constexpr bool holds(int channel) { return channel >= 0 && channel < kChannels; }

    // Keeps the position of the channel's first block; a channel outside 0
    // to 199 has no entry to keep it in.
    void mark_channel(std::int16_t channel, std::uint32_t position);

    // One entry for each channel from low to high, both included, compared
    // as signed numbers; none when low lies above high.
    static std::uint32_t entry_count(std::int16_t low, std::int16_t high);

    // Those entries as 5-byte records; the entry of a channel outside 0 to
    // 199 or without VORs holds 0.
    void write(OutputSink& output, std::int16_t low, std::int16_t high) const;

    std::int32_t entry(int channel) const { return entries_.at(static_cast<std::size_t>(channel)); }

private:
    std::array<std::int32_t, kChannels> entries_;
};

}  // namespace zeb
