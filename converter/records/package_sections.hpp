// The sections of a package file ("%s.zeb"), in the order in which they
// stand after the area bounds: each a signed 16-bit count and that many
// records (the VOR section holds the two frequency words between its count
// and its records). The table says, for each, its record, the keys of the
// package text and the names that messages use; the converter, the package
// writer and reader, the text tools, the lint and the map all follow it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "converter/records/package_records.hpp"

namespace zeb {

enum class Section { airports, vors, ndbs, points, objects, geo_areas, atis };

// The items of a package, in the order in which they stand in the file: the
// bounds, then each section's count and its records. A record list counts as
// complete with the records listed, however many its count promised.
enum class Part {
    start,  // nothing yet
    bounds,
    airport_count,
    airports,
    vor_count,
    vor_frequencies,
    vors,
    ndb_count,
    ndbs,
    point_count,
    points,
    object_count,
    objects,
    geo_area_count,
    geo_areas,
    atis_count,
    atis,
};

struct SectionInfo {
    Section section;
    std::size_t record_size;  // the fixed part of one record
    const char* key;          // the text's array of tables: [[geo_area]]
    const char* count_key;    // the text's count in [counts], and the records' part: geo_areas
    const char* count_part;   // the count's part: geo_area_count
    const char* name;         // the section in messages: "the geo-area count", "geo-area section"
    const char* record_name;  // one record in messages: "geo area 3"
    const char* plural;       // the records in messages: "2 geo areas"
    Part count_item;
    Part records_item;
};

inline constexpr std::array<SectionInfo, 7> kSections = {{
    {Section::airports, AirportRecord::kSize, "airport", "airports", "airport_count", "airport", "airport", "airports",
     Part::airport_count, Part::airports},
    {Section::vors, VorRecord::kSize, "vor", "vors", "vor_count", "VOR", "VOR", "VORs", Part::vor_count, Part::vors},
    {Section::ndbs, NdbRecord::kSize, "ndb", "ndbs", "ndb_count", "NDB", "NDB", "NDBs", Part::ndb_count, Part::ndbs},
    {Section::points, PointRecord::kSize, "point", "points", "point_count", "point-record", "point record",
     "point records", Part::point_count, Part::points},
    {Section::objects, SceneryObject::kSize, "object", "objects", "object_count", "object", "scenery object",
     "scenery objects", Part::object_count, Part::objects},
    {Section::geo_areas, GeoAreaHeader::kSize, "geo_area", "geo_areas", "geo_area_count", "geo-area", "geo area",
     "geo areas", Part::geo_area_count, Part::geo_areas},
    {Section::atis, AtisRecord::kSize, "atis", "atis", "atis_count", "ATIS", "ATIS entry", "ATIS entries",
     Part::atis_count, Part::atis},
}};

constexpr const SectionInfo& section_info(Section s) { return kSections[static_cast<std::size_t>(s)]; }

// The records that stand inside another's: [[airport.runway]] and
// [[geo_area.entry]] in the text, "airport 2, runway 1" in messages.
struct SubRecordInfo {
    Section within;
    const char* key;   // the text's array of tables inside the record's
    const char* name;  // in messages, after the record's name
};
inline constexpr SubRecordInfo kRunways{Section::airports, "runway", "runway"};
inline constexpr SubRecordInfo kGeoAreaEntries{Section::geo_areas, "entry", "entry"};

// The parts by the names the package text gives them ("geo_area_count").
const char* part_name(Part part);
std::optional<Part> part_named(std::string_view name);

namespace detail {
constexpr bool sections_in_order() {
    for (std::size_t i = 0; i < kSections.size(); ++i)
        if (static_cast<std::size_t>(kSections[i].section) != i ||
            static_cast<int>(kSections[i].records_item) != static_cast<int>(kSections[i].count_item) + 1 +
                                                                 (kSections[i].section == Section::vors ? 1 : 0))
            return false;
    return true;
}
}  // namespace detail
static_assert(detail::sections_in_order(), "a section's place in the table is its enumerator, its items follow");

// Where a reader of a package stands, as every message that refuses a
// package names it: "airport section, record 2", "VOR section, count",
// "header section, area bounds". The converter and the tools that read a
// package as the converter does say a refusal in the same words.
struct ReadingPlace {
    const char* section = "header";
    int record = 0;                    // counted from 1; 0 for the section's own fields
    const char* item = "area bounds";  // what is read when record is 0
};

// "airport section, record 2".
std::string reading_place_text(const ReadingPlace& place);
// "FILE: damaged package: PLACE: PROBLEM", without a line end.
std::string damaged_package_line(const std::string& file, const ReadingPlace& place, const std::string& problem);

}  // namespace zeb
