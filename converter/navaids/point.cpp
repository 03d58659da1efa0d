#include <array>

#include "converter/records/units.hpp"
#include "converter/navaids/navaid_translators.hpp"
#include "converter/records/bgl_records.hpp"

namespace zeb {

void translate_point(Conversion& c) {
    using P = PointRecord;
    std::array<std::uint8_t, P::kSize> record;
    c.package.read(record);
    // The record's second byte is never written: the type, then the body.
    static_assert(P::kByte1.offset + 1 == P::kBody && P::kType.offset + 1 == P::kByte1.offset);
    record[P::kByte1.offset] = record[P::kType.offset];
    const std::span<const std::uint8_t> out(record.data() + P::kByte1.offset, BglPoint::kSize);

    // As for NDBs: nothing is staged here, so the band opens in its scratch form.
    c.out.open_band_scratch(angle24_key(P::kLatitude.load(record.data())));
    c.out.write_scratch(out);
}

}  // namespace zeb
