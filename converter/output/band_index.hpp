// The latitude-band index that precedes banded records: one 9-byte record
// (0x15, lo, hi, offset) per band in the order the bands were opened, then
// one 0x00; nothing at all for a section that opened no band.
#pragma once

#include <cstdint>
#include <vector>

#include "converter/output/output_sink.hpp"
#include "converter/records/bgl_records.hpp"
#include "platform/bytes.hpp"

namespace zeb {

// The lowest key of the band of 400 keys that holds a key.
inline std::uint16_t band_low_key(std::uint16_t key) { return static_cast<std::uint16_t>(key - key % 400); }

struct BandEntry {
    std::uint16_t lo = 0;  // key rounded down to a multiple of 400
    std::int32_t offset = 0;
    // lo + 399 as written: kept to 16 bits, so 63 for the top band.
    std::uint16_t hi() const { return static_cast<std::uint16_t>(lo + 399); }
};

class BandIndex {
public:
    static constexpr std::uint8_t kOpcode = BandRecord::kOpcode;
    static constexpr std::size_t kRecordSize = BandRecord::kSize;

    // Registers the band of a record whose first byte is predicted at
    // `predicted` (before any terminator). True when the key left the last
    // band and a new band other than the first was opened: its terminator
    // goes at `predicted`, which the entry records. Only the last band is
    // compared; for the top band (lo from 65200) the upper bound is taken
    // without the 16-bit cut, so that its records stay together.
    bool open(std::uint16_t key, std::int32_t predicted);

    // Moves every offset by delta (32-bit arithmetic).
    void shift(std::int32_t delta);

    // Writes the index with offsets counted from `base` and empties it.
    void write(OutputSink& output, std::int32_t base);

    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    const std::vector<BandEntry>& entries() const { return entries_; }

private:
    std::vector<BandEntry> entries_;
};

}  // namespace zeb
