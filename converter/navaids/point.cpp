#include <array>

#include "converter/navaids/latitude.hpp"
#include "converter/navaids/navaid_translators.hpp"

namespace zeb {

void translate_point(Conversion& c) {
    std::array<std::uint8_t, kPointRecordSize> record;
    c.package.read(record);
    // The record's second byte is never written: the type, then the body.
    record[1] = record[0];
    const std::span<const std::uint8_t> out(record.data() + 1, kPointRecordSize - 1);

    if (c.out.open_band_staging(angle24_key(load_i24le(record.data() + 3))))
        c.out.write_scratch_byte(0x00);
    c.out.drop_staged();
    c.out.write_scratch(out);
}

}  // namespace zeb
