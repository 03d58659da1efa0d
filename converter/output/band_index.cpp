#include "converter/output/band_index.hpp"

#include <array>

#include "platform/bytes.hpp"

namespace zeb {

bool BandIndex::open(std::uint16_t key, std::int32_t predicted) {
    if (!entries_.empty()) {
        const BandEntry& last = entries_.back();
        if (key >= last.lo && static_cast<std::uint32_t>(key) <= static_cast<std::uint32_t>(last.lo) + 399u)
            return false;
    }
    BandEntry entry;
    entry.lo = band_low_key(key);
    bool first = entries_.empty();
    // The first band has no terminator before its first record; every later
    // band's terminator stands just before its first record.
    entry.offset = first ? wrap32(static_cast<std::int64_t>(predicted) - 1) : predicted;
    entries_.push_back(entry);
    return !first;
}

void BandIndex::shift(std::int32_t delta) {
    for (BandEntry& e : entries_) e.offset = wrap32(static_cast<std::int64_t>(e.offset) + delta);
}

void BandIndex::write(OutputSink& output, std::int32_t base) {
    if (entries_.empty()) return;
    // The index in front of the records is 9 * N + 1 bytes long (N records
    // and the closing 0x00), so a record predicted at q lands at
    // q + 9 * N + 1. Every stored offset is its band's first record's
    // prediction minus 1, so adding 9 * N + 2 gives that record's final
    // position, and taking base away counts it from the section start.
    const std::int64_t n = static_cast<std::int64_t>(entries_.size());
    const std::int64_t correction = 9 * n + 2 - base;
    Bytes out;
    out.reserve(entries_.size() * kRecordSize + 1);
    for (const BandEntry& e : entries_) {
        std::array<std::uint8_t, BandRecord::kSize> record{BandRecord::kOpcode};
        BandRecord::kLo.store(record.data(), e.lo);
        BandRecord::kHi.store(record.data(), e.hi());
        BandRecord::kOffset.store(record.data(), wrap32(e.offset + correction));
        append_bytes(out, record);
    }
    append_u8(out, kEndByte);
    output.write(out);
    entries_.clear();
}

}  // namespace zeb
