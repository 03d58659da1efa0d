// The -zeb4 file: the geo-area section, then the ATIS section.
#include <algorithm>
#include <cstring>

#include "converter/records/bgl_header.hpp"
#include "converter/records/package_sections.hpp"
#include "platform/text.hpp"
#include "tools/bgldump/record_text.hpp"
#include "tools/bgldump/sections.hpp"

namespace zeb::bgl {

namespace {

constexpr const SectionInfo& kGeo = section_info(Section::geo_areas);
constexpr const BglHeaderField& kGeoAreasField = header_field(BglHeader::kGeoAreaSection);
constexpr const BglHeaderField& kAtisField = header_field(BglHeader::kAtisSection);

std::uint32_t read_atis(Context& c, std::uint32_t p) {
    if (!c.need(p, BglAtis::kFixedSize, "an ATIS record")) return 0;
    std::uint32_t q = p + BglAtis::kFixedSize;
    const std::uint64_t longest = static_cast<std::uint64_t>(q) + BglAtis::kLongestText;
    // The text's NUL, looked for among the bytes up to the longest text's
    // end (its NUL's place) that the file holds.
    const auto scanned = static_cast<std::uint32_t>(std::min<std::uint64_t>(longest + 1, c.image.size()) - q);
    const void* nul = scanned > 0 ? std::memchr(c.image.at(q, scanned), 0, scanned) : nullptr;
    if (nul) {
        q += static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(nul) - c.image.at(q, scanned));
    } else if (longest < c.image.size()) {
        c.out.problem(p, format("the text of this ATIS record runs on for more than the %zu bytes a package's "
                                "length leaves it, without its NUL",
                                BglAtis::kLongestText));
        return 0;
    } else {
        q += scanned;  // the file ends inside the text
    }
    if (!c.need(q, 1, "the text of an ATIS record, before its NUL")) return 0;
    const std::uint32_t size = q + 1 - p;
    const auto text_size = static_cast<std::uint32_t>(q - p - BglAtis::kFixedSize);
    c.out.record(p, BglAtis::kOpcode, size, [&](LineText& line) { atis_text(line, c.image, p, text_size); });
    return size;
}

RecordKind atis_kind() {
    return {"ATIS entry", "ATIS entries", [](std::uint8_t b) { return b == BglAtis::kOpcode; }, read_atis, atis_key};
}

struct Area {
    std::uint32_t at;
    std::uint32_t offset;
};

std::optional<std::uint32_t> list_geo_areas(Context& c, std::uint32_t start) {
    const Image& image = c.image;
    std::uint32_t p = start;
    std::vector<Area> areas;
    while (image.has(p, 1) && image.u8(p) == GeoAreaTableRecord::kOpcode) {
        if (!c.need(p, GeoAreaTableRecord::kSize, [&](LineText& what) { what << "a " << kGeo.name << " record"; }))
            return std::nullopt;
        if (areas.size() == kMostRecords) {
            c.out.problem(p, format("a %s table of more than %zu areas, more than a package holds", kGeo.name, kMostRecords));
            return std::nullopt;
        }
        areas.push_back({p, image.field(p, GeoAreaTableRecord::kOffset)});
        c.out.record(p, GeoAreaTableRecord::kOpcode, GeoAreaTableRecord::kSize,
                     [&](LineText& line) { geo_area_text(line, image, p, start); });
        p += GeoAreaTableRecord::kSize;
    }
    c.out.count(kGeo.record_name, kGeo.plural, static_cast<long>(areas.size()));
    if (!c.closing_zeros(p, 1, [&](LineText& what) { what << "the " << kGeo.name << " table"; })) return std::nullopt;
    ++p;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const unsigned long long target = static_cast<unsigned long long>(start) + areas[i].offset;
        if (target != p)
            c.out.problem(areas[i].at, format("%s %zu: its offset %u points at %llu, but its entry list starts at %u",
                                              kGeo.record_name, i + 1, areas[i].offset, target, p));
        while (image.has(p, 1) && image.u8(p) == BglGeoAreaEntry::kOpcode) {
            if (!c.need(p, BglGeoAreaEntry::kSize, [&](LineText& what) { what << "a " << kGeo.name << " entry"; }))
                return std::nullopt;
            c.out.record(p, BglGeoAreaEntry::kOpcode, BglGeoAreaEntry::kSize,
                         [&](LineText& line) { geo_entry_text(line, image, p); });
            const std::uint16_t size = image.field(p, BglGeoAreaEntry::kEntrySize);
            if (size != BglGeoAreaEntry::kEntrySizeValue)
                c.out.problem(p, format("%s entry: its size field holds %u where the converter always writes %u",
                                        kGeo.name, size, BglGeoAreaEntry::kEntrySizeValue));
            c.out.count("entry", "entries");
            p += BglGeoAreaEntry::kSize;
        }
        if (!c.closing_zeros(p, 1, [&](LineText& what) { what << "the entry list of " << kGeo.record_name << ' ' << i + 1; }))
            return std::nullopt;
        ++p;
    }
    if (!c.closing_zeros(p, SectionClosing::kGeoAreas, [&](LineText& what) { what << "the " << kGeoAreasField.name; }))
        return std::nullopt;
    return p + SectionClosing::kGeoAreas;
}

std::optional<std::uint32_t> list_atis(Context& c, std::uint32_t start) {
    std::uint32_t p = start;
    std::vector<BandEntry> entries;
    if (!read_band_index(c, p, start, entries)) return std::nullopt;
    return walk_bands(c, {std::string("the ") + kAtisField.name, start, SectionClosing::kAtis, c.image.size()}, entries, p,
                      atis_kind())
        .end;
}

}  // namespace

void list_zeb4_sections(Context& c) {
    const std::uint32_t size = c.image.size();
    const std::uint32_t geo = c.image.u32(kGeoAreasField.offset);
    const std::uint32_t atis = c.image.u32(kAtisField.offset);

    std::optional<std::uint32_t> end;
    if (begin_first_section(c, kGeoAreasField, geo)) end = list_geo_areas(c, geo);
    if (atis != 0) {
        check_section_end(c, kGeoAreasField.name, end, atis, kAtisField.name);
        if (begin_section(c, kAtisField, atis))
            check_section_end(c, kAtisField.name, list_atis(c, atis), size, "");
        return;
    }
    if (!end) return;
    // Without ATIS entries the header keeps 0, and the section is four 0x00.
    c.out.begin_section(kAtisField.name, *end);
    c.out.line("");
    c.out.line([&](LineText& line) {
        line << kAtisField.name << " at " << *end << ", empty (header offset " << kAtisField.offset << " holds 0)";
    });
    if (c.closing_zeros(*end, SectionClosing::kAtis, [&](LineText& what) { what << "the empty " << kAtisField.name; }))
        check_section_end(c, kAtisField.name, *end + SectionClosing::kAtis, size, "");
}

}  // namespace zeb::bgl
