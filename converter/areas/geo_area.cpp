#include <array>
#include <vector>

#include "converter/areas/area_sections.hpp"
#include "converter/records/bgl_records.hpp"
#include "converter/records/package_sections.hpp"

namespace zeb {

namespace {

using HeaderBytes = std::array<std::uint8_t, GeoAreaHeader::kSize>;

// One area: its header kept for the table, with bytes 2-5 set to where its
// entry list begins in the scratch data; its entries to the scratch file.
void translate_geo_area(Conversion& c, std::vector<HeaderBytes>& table) {
    HeaderBytes header;
    c.package.read(header);
    const std::int16_t entries = c.package.read_i16();
    GeoAreaHeader::kOffset.store(header.data(),
                                 static_cast<std::uint32_t>(wrap32(static_cast<std::int64_t>(c.out.scratch_count) +
                                                                   static_cast<std::int64_t>(c.out.staged_bytes()))));
    std::array<std::uint8_t, BglGeoAreaEntry::kSize> entry;
    entry[0] = BglGeoAreaEntry::kOpcode;
    for (std::int16_t i = 0; i < entries; ++i) {
        const std::span<std::uint8_t> record(entry.data() + 1, GeoAreaEntry::kSize);
        c.package.read(record);
        BglGeoAreaEntry::kEntrySize.store(entry.data(), BglGeoAreaEntry::kEntrySizeValue);
        c.out.write_scratch(entry);
    }
    c.out.write_scratch_byte(kEndByte);
    table.push_back(header);
}

}  // namespace

void run_geo_area_section(Conversion& c) {
    c.reading(section_info(Section::geo_areas).name, 0, "count");
    const std::int16_t count = c.package.read_i16();
    c.out.scratch->create();
    c.out.drop_staged();
    c.out.band_index.clear();
    c.console.print("%d Geo Areas\n", count);

    std::vector<HeaderBytes> table;
    for (int i = 0; i < count; ++i) {
        c.reading(section_info(Section::geo_areas).name, i + 1);
        translate_geo_area(c, table);
    }
    c.out.scratch->close();

    // The entry lists lie behind the table and its 0x00.
    const auto table_size = static_cast<std::uint32_t>(GeoAreaTableRecord::kSize * table.size() + 1);
    Bytes out;
    out.reserve(table_size);
    for (HeaderBytes& header : table) {
        append_u8(out, GeoAreaTableRecord::kOpcode);
        GeoAreaHeader::kOffset.store(header.data(), GeoAreaHeader::kOffset.load(header.data()) + table_size);
        append_bytes(out, header);
    }
    append_u8(out, kEndByte);
    c.out.output->write(out);
    c.out.copy_scratch();
    c.out.output->write_zeros(SectionClosing::kGeoAreas);
}

}  // namespace zeb
