#include "converter/output/frequency_table.hpp"

#include "converter/records/bgl_header.hpp"
#include "platform/bytes.hpp"

namespace zeb {

void FrequencyTable::mark_channel(std::int16_t channel, std::uint32_t position) {
    if (!holds(channel)) return;
    std::int32_t& entry = entries_[static_cast<std::size_t>(channel)];
    if (entry < 0) entry = static_cast<std::int32_t>(position);
}

std::uint32_t FrequencyTable::entry_count(std::int16_t low, std::int16_t high) {
    return low <= high ? static_cast<std::uint32_t>(high - low + 1) : 0;
}

void FrequencyTable::write(OutputSink& output, std::int16_t low, std::int16_t high) const {
    Bytes out;
    out.reserve(entry_count(low, high) * kEntrySize);
    for (int c = low; c <= high; ++c) {
        append_u8(out, kOpcode);
        const std::int32_t e = holds(c) ? entries_[static_cast<std::size_t>(c)] : -1;
        append_i32le(out, e > 0 ? e - static_cast<std::int32_t>(kFirstSectionStart) : 0);
    }
    output.write(out);
}

}  // namespace zeb
