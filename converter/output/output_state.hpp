// The output state that a section's translator writes into: the current BGL
// file, the staging buffer, the scratch file with its byte count, and the
// band index. A record's future position in the output is predicted from
// them as output position + scratch_count + staged bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "converter/output/band_index.hpp"
#include "converter/output/output_sink.hpp"
#include "platform/bytes.hpp"

namespace zeb {

struct OutputState {
    OutputSink* output = nullptr;
    std::unique_ptr<ScratchStore> scratch;
    Bytes staging;  // its size is stage_ptr; it grows as a section needs
    std::int32_t scratch_count = 0;
    BandIndex band_index;

    std::int32_t predicted_position() const;

    // Stages bytes at stage_ptr.
    void stage(std::span<const std::uint8_t> bytes) { staging.insert(staging.end(), bytes.begin(), bytes.end()); }
    void stage_byte(std::uint8_t byte) { staging.push_back(byte); }

    // Writes the staged bytes to the output in one write and empties the
    // staging buffer.
    void flush_staging();

    // Appends the scratch file's content to the output; nothing may be staged.
    void copy_scratch();

    // Writes bytes to the scratch file, counting them in scratch_count.
    void write_scratch(std::span<const std::uint8_t> bytes);
    void write_scratch_byte(std::uint8_t byte);

    // Section reset: stage_ptr to the buffer start and scratch_count to 0.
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
