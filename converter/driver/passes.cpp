// The fixed sequence of passes over the package: airports into -zeb1, the
// beacon file -zeb3, the objects appended to -zeb1, then the geographic
// areas and ATIS into -zeb4.
#include <algorithm>

#include "converter/areas/area_sections.hpp"
#include "converter/driver/zeb2bgl.hpp"
#include "converter/navaids/navaid_translators.hpp"
#include "converter/objects/object_grid.hpp"
#include "converter/records/package_records.hpp"
#include "converter/records/package_sections.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {

void copy_area_bounds(const BglHeader& from, BglHeader& to) {
    const auto source = const_cast<BglHeader&>(from).area_bounds();
    std::copy(source.begin(), source.end(), to.area_bounds().begin());
}

template <typename Translate>
void translate_records(Conversion& c, const char* section, std::int16_t count, Translate translate) {
    for (int i = 0; i < count; ++i) {
        c.reading(section, i + 1);
        translate(c);
    }
}

// A 16-bit field of a section's own, named for the line that refuses a
// package ending inside it.
std::int16_t read_section_word(Conversion& c, const char* section, const char* item) {
    c.reading(section, 0, item);
    return c.package.read_i16();
}

std::int16_t read_count(Conversion& c, const char* section) { return read_section_word(c, section, "count"); }

void airport_pass(Conversion& c, OutputFile& zeb1) {
    c.out.output = &zeb1;
    c.out.reset_section();
    c.zeb1.set_u16(BglHeader::kFileNumber, 1);
    c.zeb1.set_u32(BglHeader::kAirportSection, kFirstSectionStart);
    c.reading("header", 0, "area bounds");
    static_assert(AreaBounds::kSize == BglHeader::kAreaBoundsSize);  // the header takes them as they stand
    c.package.read(c.zeb1.area_bounds());
    const std::int16_t airports = read_count(c, section_info(Section::airports).name);
    zeb1.seek(kFirstSectionStart);

    c.out.scratch->create();
    translate_records(c, section_info(Section::airports).name, airports, translate_airport);
    c.out.scratch->close();
    c.out.write_band_index(kFirstSectionStart);
    c.out.copy_scratch();
    zeb1.write_zeros(SectionClosing::kAirports);
    write_header(zeb1, c.zeb1);
    zeb1.finish();
    c.console.print("Processed %d Airports, Excluded %d\n", airports, c.airports.excluded);
}

// The NDB and point-record sections: records to the scratch file, the band
// offsets moved to the section's own start, and the section start stored in
// the header, whenever the count is not zero.
template <typename Translate>
void scratch_section(Conversion& c, const char* section, std::int16_t count, std::size_t header_field,
                     Translate translate) {
    if (count == 0) return;
    OutputSink& output = *c.out.output;
    const std::uint32_t start = output.position();
    c.zeb3.set_u32(header_field, start);
    c.out.scratch->create();
    c.out.drop_staged();
    translate_records(c, section, count, translate);
    c.out.scratch->close();
    c.out.band_index.shift(wrap32(-(static_cast<std::int64_t>(start) - kFirstSectionStart)));
    c.out.write_band_index(kFirstSectionStart);
    c.out.copy_scratch();
    static_assert(SectionClosing::kNdbs == SectionClosing::kPoints);
    output.write_zeros(SectionClosing::kNdbs);
}

void beacon_passes(Conversion& c) {
    c.zeb3.set_u16(BglHeader::kFileNumber, 3);
    c.zeb3.set_u32(BglHeader::kVorSection, kFirstSectionStart);
    c.out.reset_section();

    const std::int16_t vors = read_count(c, section_info(Section::vors).name);
    // The lowest and highest frequencies only shape the frequency table:
    // whatever they hold, the package is converted.
    c.beacons.low_channel = frequency_channel(read_section_word(c, section_info(Section::vors).name, "lowest frequency"));
    c.beacons.high_channel = frequency_channel(read_section_word(c, section_info(Section::vors).name, "highest frequency"));
    c.zeb3.set_u16(BglHeader::kLowChannel, static_cast<std::uint16_t>(c.beacons.low_channel));
    c.zeb3.set_u16(BglHeader::kHighChannel, static_cast<std::uint16_t>(c.beacons.high_channel));
    copy_area_bounds(c.zeb1, c.zeb3);

    const std::string name = c.base_name + "-zeb3.bgl";
    std::unique_ptr<OutputFile> zeb3 = c.folder.create(name);
    c.out.output = zeb3.get();
    const std::uint32_t entries = FrequencyTable::entry_count(c.beacons.low_channel, c.beacons.high_channel);
    zeb3->seek(kFirstSectionStart + static_cast<std::uint32_t>(FrequencyTable::kEntrySize) * entries);

    translate_records(c, section_info(Section::vors).name, vors, translate_vor);
    c.out.write_band_index(kFirstSectionStart);
    c.out.stage_byte(0x00);
    c.out.flush_staging();
    c.out.reset_section();
    c.console.print("Processed %d VORs, Excluded %d\n", vors, c.beacons.excluded_vors);

    const std::int16_t ndbs = read_count(c, section_info(Section::ndbs).name);
    scratch_section(c, section_info(Section::ndbs).name, ndbs, BglHeader::kNdbSection, translate_ndb);
    c.out.reset_section();
    c.console.print("Processed %d NDBs, Excluded %d\n", ndbs, c.beacons.excluded_ndbs);

    const std::int16_t points = read_count(c, section_info(Section::points).name);
    scratch_section(c, section_info(Section::points).name, points, BglHeader::kPointSection, translate_point);
    c.out.reset_section();

    write_header(*zeb3, c.zeb3);
    zeb3->seek(kFirstSectionStart);
    c.beacons.frequency_table.write(*zeb3, c.beacons.low_channel, c.beacons.high_channel);
    zeb3->finish();
}

void object_pass(Conversion& c) {
    std::unique_ptr<OutputFile> zeb1 = c.folder.reopen_for_append(c.base_name + "-zeb1.bgl");
    c.out.output = zeb1.get();
    run_object_section(c);
    c.out.reset_section();
    write_header(*zeb1, c.zeb1);
    zeb1->finish();
}

void area_pass(Conversion& c) {
    c.folder.remove(c.base_name + "-zeb2.bgl");
    std::unique_ptr<OutputFile> zeb4 = c.folder.create(c.base_name + "-zeb4.bgl");
    c.zeb4.set_u16(BglHeader::kFileNumber, 4);
    copy_area_bounds(c.zeb1, c.zeb4);
    c.zeb4.set_u32(BglHeader::kGeoAreaSection, kFirstSectionStart);
    write_header(*zeb4, c.zeb4);
    c.out.output = zeb4.get();

    run_geo_area_section(c);
    // The scratch file is created anew and left, empty, on disk.
    c.out.scratch->create();
    run_atis_section(c);
    write_header(*zeb4, c.zeb4);
    zeb4->finish();
    c.out.scratch->close();
}

}  // namespace

void run_passes(Conversion& c) {
    const std::string zeb1_name = c.base_name + "-zeb1.bgl";
    std::unique_ptr<OutputFile> zeb1;
    try {
        zeb1 = c.folder.create(zeb1_name);
    } catch (const FileError&) {
        throw FirstOutputUnopened(c.base_name);
    }
    c.out.scratch = c.folder.scratch(kScratchFileName);

    airport_pass(c, *zeb1);
    zeb1.reset();
    beacon_passes(c);
    object_pass(c);
    area_pass(c);
}

}  // namespace zeb
