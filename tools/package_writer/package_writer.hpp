// Assembles a package file ("%s.zeb") from typed records. Tests, fixtures,
// the sample and the benchmarks all build their packages with it, so that no
// package is ever typed in as hex. The records and their fields are those of
// converter/records/package_records.hpp; the writer adds what follows each
// record in the package (an airport's runways, a geo area's entries, an ATIS
// entry's text). Every count can be overridden to make damaged or unusual
// packages.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "converter/records/package_records.hpp"
#include "converter/records/package_sections.hpp"
#include "converter/records/units.hpp"
#include "platform/bytes.hpp"

namespace zeb::pkg {

using Runway = RunwayRecord;
using Vor = VorRecord;
using Ndb = NdbRecord;
using Point = PointRecord;
using SceneryObject = zeb::SceneryObject;
using GeoEntry = GeoAreaEntry;

// The runway count, unless given, is the number of runways.
struct Airport : AirportRecord {
    std::vector<Runway> runways;
};

struct GeoArea : GeoAreaHeader {
    std::vector<GeoEntry> entries;
    std::optional<std::int16_t> entry_count;
};

// The length, unless given, is 16 + the text's size.
struct Atis : AtisRecord {
    std::string text;  // the text bytes as stored, NUL included where wanted

    // The length field as the package holds it.
    std::uint16_t stored_length() const {
        return length.value_or(static_cast<std::uint16_t>(AtisRecord::kMinimumLength + text.size()));
    }
};

using zeb::Part;

struct Package {
    AreaBounds bounds;
    std::vector<Airport> airports;
    std::optional<std::int16_t> airport_count;
    VorFrequencies vor_frequencies;
    std::vector<Vor> vors;
    std::optional<std::int16_t> vor_count;
    std::vector<Ndb> ndbs;
    std::optional<std::int16_t> ndb_count;
    std::vector<Point> points;
    std::optional<std::int16_t> point_count;
    std::vector<SceneryObject> objects;
    std::optional<std::int16_t> object_count;
    std::vector<GeoArea> geo_areas;
    std::optional<std::int16_t> geo_area_count;
    std::vector<Atis> atis;
    std::optional<std::int16_t> atis_count;

    Bytes bytes() const;
    // The items in order up to the one after which `stop` (given the item
    // and the bytes so far) returns true.
    Bytes bytes_until(const std::function<bool(Part, Bytes&)>& stop) const;
    void write(const std::string& path) const;
};

// Single records, as they stand in the package, with what follows them.
Bytes bounds_bytes(const AreaBounds& bounds);
Bytes vor_frequencies_bytes(const VorFrequencies& frequencies);
Bytes airport_bytes(const Airport& airport);
Bytes runway_bytes(const Runway& runway);
Bytes vor_bytes(const Vor& vor);
Bytes ndb_bytes(const Ndb& ndb);
Bytes point_bytes(const Point& point);
Bytes object_bytes(const SceneryObject& object);
Bytes geo_area_bytes(const GeoArea& area);
Bytes atis_bytes(const Atis& atis);
// The same for any of them.
inline Bytes item_bytes(const Airport& r) { return airport_bytes(r); }
inline Bytes item_bytes(const Vor& r) { return vor_bytes(r); }
inline Bytes item_bytes(const Ndb& r) { return ndb_bytes(r); }
inline Bytes item_bytes(const Point& r) { return point_bytes(r); }
inline Bytes item_bytes(const SceneryObject& r) { return object_bytes(r); }
inline Bytes item_bytes(const GeoArea& r) { return geo_area_bytes(r); }
inline Bytes item_bytes(const Atis& r) { return atis_bytes(r); }

// Calls f(info, count, records) for each section of the package in the
// order of the sections' table: the section's SectionInfo, its count
// override and its list of records.
template <typename P, typename F>
    requires std::same_as<std::remove_const_t<P>, Package>
void for_each_section(P& p, F&& f) {
    for (const SectionInfo& s : kSections) {
        switch (s.section) {
            case Section::airports: f(s, p.airport_count, p.airports); break;
            case Section::vors: f(s, p.vor_count, p.vors); break;
            case Section::ndbs: f(s, p.ndb_count, p.ndbs); break;
            case Section::points: f(s, p.point_count, p.points); break;
            case Section::objects: f(s, p.object_count, p.objects); break;
            case Section::geo_areas: f(s, p.geo_area_count, p.geo_areas); break;
            case Section::atis: f(s, p.atis_count, p.atis); break;
        }
    }
}

// A section count as the package holds it: the given one, else the number
// of records.
template <typename Count, typename Records>
std::int16_t count_of(const std::optional<Count>& given, const Records& records) {
    return given ? static_cast<std::int16_t>(*given) : static_cast<std::int16_t>(records.size());
}

void write_file(const std::string& path, const Bytes& bytes);

// Places for the fixtures, truncated toward zero (converter/records/units.hpp).
using zeb::angle24_from_degrees;
using zeb::beacon_from_degrees;
using zeb::metres_from_degrees;

}  // namespace zeb::pkg
