#include "converter/output/output_state.hpp"

namespace zeb {

std::int32_t OutputState::predicted_position() const {
    return wrap32(static_cast<std::int64_t>(output->position()) + scratch_count +
                  static_cast<std::int64_t>(staged_bytes()));
}

void OutputState::stage(std::span<const std::uint8_t> bytes) {
    if (staging.size() + bytes.size() > kStagingInMemory) {
        if (spilled == 0) scratch->create();
        scratch->write(staging);
        scratch->write(bytes);
        spilled += staging.size() + bytes.size();
        staging.clear();
        return;
    }
    staging.insert(staging.end(), bytes.begin(), bytes.end());
}

void OutputState::drop_staged() {
    if (spilled > 0) scratch->create();
    spilled = 0;
    staging.clear();
}

void OutputState::flush_staging() {
    if (spilled > 0) {
        scratch->close();
        scratch->copy_to(*output);
        // The scratch file is left empty, as a staged section found it.
        scratch->create();
        spilled = 0;
    }
    if (staging.empty()) return;
    output->write(staging);
    staging.clear();
}

void OutputState::copy_scratch() { scratch->copy_to(*output); }

void OutputState::write_scratch(std::span<const std::uint8_t> bytes) {
    scratch->write(bytes);
    scratch_count = wrap32(static_cast<std::int64_t>(scratch_count) + static_cast<std::int64_t>(bytes.size()));
}

void OutputState::write_scratch_byte(std::uint8_t byte) { write_scratch(std::span<const std::uint8_t>(&byte, 1)); }

void OutputState::reset_section() {
    drop_staged();
    scratch_count = 0;
}

void OutputState::open_band_scratch(std::uint16_t key) {
    if (band_index.open(key, predicted_position())) write_scratch_byte(0x00);
}

bool OutputState::open_band_staging(std::uint16_t key) {
    if (!band_index.open(key, predicted_position())) return false;
    stage_byte(0x00);
    return true;
}

}  // namespace zeb
