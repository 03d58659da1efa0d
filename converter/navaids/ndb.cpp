#include <array>

#include "converter/navaids/latitude.hpp"
#include "converter/navaids/navaid_translators.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {
constexpr std::uint8_t kNdbOpcode = 0x04;
constexpr std::size_t kIdentifierAt = 12;
constexpr std::size_t kIdentifierField = 29;
}  // namespace

void translate_ndb(Conversion& c) {
    std::array<std::uint8_t, 1 + kNdbRecordSize> out;  // the opcode, then the record unchanged
    out[0] = kNdbOpcode;
    const std::span<std::uint8_t> record(out.data() + 1, kNdbRecordSize);
    c.package.read(record);
    const std::string_view identifier = c_string(record.subspan(kIdentifierAt, kIdentifierField));

    if (const std::string* entry = c.exclusions.ndb_exclusions.find(identifier)) {
        c.console.print("Excluding NDB: %s\n", entry->c_str());
        ++c.excluded_ndbs;
        return;
    }

    // The band's terminator goes to the scratch file, not the staging buffer.
    if (c.out.open_band_staging(latitude_key(beacon_latitude(load_i24le(record.data() + 3)))))
        c.out.write_scratch_byte(0x00);
    c.out.drop_staged();
    c.out.write_scratch(out);
}

}  // namespace zeb
