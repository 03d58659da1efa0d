#include "converter/output/output_state.hpp"

namespace zeb {

std::int32_t OutputState::predicted_position() const {
    return wrap32(static_cast<std::int64_t>(output->position()) + scratch_count +
                  static_cast<std::int64_t>(staging.size()));
}

void OutputState::flush_staging() {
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
    staging.clear();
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
