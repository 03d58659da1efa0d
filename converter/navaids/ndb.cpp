#include <array>

#include "converter/records/units.hpp"
#include "converter/navaids/navaid_translators.hpp"
#include "converter/records/bgl_records.hpp"
#include "platform/text.hpp"

namespace zeb {

void translate_ndb(Conversion& c) {
    using N = NdbRecord;
    std::array<std::uint8_t, BglNdb::kSize> out;  // the opcode, then the record unchanged
    out[0] = BglNdb::kOpcode;
    const std::span<std::uint8_t> record(out.data() + 1, N::kSize);
    c.package.read(record);
    const std::string_view identifier = c_string(N::kIdent.in(record));

    if (beacon_excluded(c, c.exclusions.ndb_exclusions, identifier, "NDB", c.beacons.excluded_ndbs)) return;

    // Nothing is staged in this section, so the scratch form of band opening
    // predicts the same position as a staged terminator moved to the scratch
    // file would.
    c.out.open_band_scratch(latitude_key(beacon_latitude(N::kLatitude.load(record.data()))));
    c.out.write_scratch(out);
}

}  // namespace zeb
