#include <array>

#include "converter/records/units.hpp"
#include "converter/navaids/navaid_translators.hpp"
#include "converter/records/bgl_records.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {

using V = VorRecord;
// The record bytes each shape carries behind its opcode.
constexpr std::size_t kLongVorBytes = BglVor::kLongSize - 1;
constexpr std::size_t kShortVorBytes = BglVor::kShortSize - 1;
constexpr double kThreshold = 0.85;

// The threshold test of a long VOR record: when the latitude U over the
// value H (both read as unsigned 24-bit numbers) is below 0.85, H is halved.
// H = 0 stays 0.
void apply_threshold(std::array<std::uint8_t, V::kSize>& record) {
    const std::uint32_t u = load_u24le(record.data() + V::kLatitude.offset);  // no sign extension
    const std::uint32_t h = V::kH.load(record.data());
    if (h != 0 && static_cast<double>(u) / static_cast<double>(h) < kThreshold) V::kH.store(record.data(), h / 2);
}

}  // namespace

void translate_vor(Conversion& c) {
    std::array<std::uint8_t, V::kSize> record;
    c.package.read(record);
    const std::string_view identifier = c_string(V::kIdent.in(record));

    if (beacon_excluded(c, c.exclusions.vor_exclusions, identifier, "VOR", c.beacons.excluded_vors)) return;

    const std::int16_t frequency = V::kFrequency.load(record.data());
    const std::int16_t channel = frequency_channel(frequency);
    const std::uint16_t key = latitude_key(beacon_latitude(V::kLatitude.load(record.data())));

    if (c.beacons.vor_block_open && frequency != c.beacons.last_vor_frequency) {
        c.out.write_band_index(kFirstSectionStart);
        c.out.flush_staging();
        c.out.output->write_byte(0x00);
    }
    // Only a channel of 0 to 199 within the package's low to high channel
    // has an entry of the frequency table.
    if (!FrequencyTable::holds(channel) || channel < c.beacons.low_channel || channel > c.beacons.high_channel) {
        const int hundredths = frequency < 0 ? -frequency : frequency;
        c.warnings.print("zeb2bgl: VOR %.*s on %s%d.%02d MHz lies outside the package's frequency range; "
                         "the frequency table cannot lead to it\n",
                         static_cast<int>(identifier.size()), identifier.data(), frequency < 0 ? "-" : "",
                         hundredths / 100, hundredths % 100);
    }
    c.beacons.frequency_table.mark_channel(channel, c.out.output->position());
    c.out.open_band_staging(key);

    if (V::kShape.load(record.data()) != 0) {
        V::kField1.store(record.data(), 0);
        apply_threshold(record);
        c.out.stage_byte(BglVor::kLongOpcode);
        c.out.stage(std::span<const std::uint8_t>(record.data(), kLongVorBytes));
    } else {
        c.out.stage_byte(BglVor::kShortOpcode);
        c.out.stage(std::span<const std::uint8_t>(record.data(), kShortVorBytes));
    }
    c.beacons.last_vor_frequency = frequency;
    c.beacons.vor_block_open = true;
}

}  // namespace zeb
