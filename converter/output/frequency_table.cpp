#include "converter/output/frequency_table.hpp"

#include "converter/output/bgl_header.hpp"
#include "platform/bytes.hpp"

namespace zeb {

void FrequencyTable::mark_channel(std::int16_t channel, std::uint32_t position) {
    std::int32_t& entry = entries_.at(static_cast<std::size_t>(channel));
    if (entry < 0) entry = static_cast<std::int32_t>(position);
}

void FrequencyTable::write(OutputSink& output, std::int16_t low, std::int16_t high) const {
    Bytes out;
    for (std::uint16_t c = static_cast<std::uint16_t>(low); c <= static_cast<std::uint16_t>(high); ++c) {
        append_u8(out, kOpcode);
        std::int32_t e = entries_.at(c);
        append_i32le(out, e > 0 ? e - static_cast<std::int32_t>(kFirstSectionStart) : 0);
        if (c == 0xFFFF) break;
    }
    output.write(out);
}

}  // namespace zeb
