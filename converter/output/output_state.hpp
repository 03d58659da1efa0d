// The output state that a section's translator writes into: the current BGL
// file, the staging buffer, the scratch file with its byte count, and the
// band index. A record's future position in the output is predicted from
// them as output position + scratch_count + staged bytes.
//
// The staging buffer holds at most kStagingInMemory bytes: a longer staged
// run (a large VOR frequency block or ATIS section) spills into the scratch
// file, which no staged section otherwise uses, and is flushed from there,
// so that memory stays bounded whatever the package holds.
#pragma once

#include <cstdint>
#include <memory>

#include "converter/output/band_index.hpp"
#include "converter/output/output_sink.hpp"
#include "platform/bytes.hpp"

namespace zeb {

struct OutputState {
    static constexpr std::size_t kStagingInMemory = 1 << 20;

    OutputSink* output = nullptr;
    std::unique_ptr<ScratchStore> scratch;
    Bytes staging;              // the staged bytes still in memory
    std::uint64_t spilled = 0;  // staged bytes that went ahead of them to the scratch file
    std::int32_t scratch_count = 0;
    BandIndex band_index;

    std::int32_t predicted_position() const;
    std::uint64_t staged_bytes() const { return spilled + staging.size(); }

    // Stages bytes behind those staged, going ahead to the scratch file
    // beyond what memory holds.
    void stage(std::span<const std::uint8_t> bytes);
    void stage_byte(std::uint8_t byte) { stage(std::span<const std::uint8_t>(&byte, 1)); }
    // Drops what is staged, in memory and in the scratch file.
    void drop_staged();

    // Writes the staged bytes to the output and empties the staging buffer.
    void flush_staging();

    // Appends the scratch file's content to the output; nothing may be staged.
    void copy_scratch();

    // Writes bytes to the scratch file, counting them in scratch_count.
    void write_scratch(std::span<const std::uint8_t> bytes);
    void write_scratch_byte(std::uint8_t byte);

    // Section reset: nothing staged and scratch_count 0.
    void reset_section();

    // Registers a record about to be written to the scratch file; a new band
    // other than the first gets its terminator in the scratch file.
    void open_band_scratch(std::uint16_t key);
    // Registers a record about to be staged; a new band other than the first
    // gets its terminator staged, and the result is true.
    bool open_band_staging(std::uint16_t key);

    void write_band_index(std::int32_t base) { band_index.write(*output, base); }
};

}  // namespace zeb
