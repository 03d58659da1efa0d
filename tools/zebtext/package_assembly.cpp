#include <array>

#include "tools/zebtext/package_text.hpp"

namespace zeb::text {

namespace {

constexpr std::array<const char*, 17> kPartNames = {
    "start",   "bounds",         "airport_count", "airports",    "vor_count", "vor_frequencies",
    "vors",    "ndb_count",      "ndbs",          "point_count", "points",    "object_count",
    "objects", "geo_area_count", "geo_areas",     "atis_count",  "atis",
};

}  // namespace

const char* part_name(Part part) { return kPartNames[static_cast<std::size_t>(part)]; }

std::optional<Part> part_named(const std::string& name) {
    for (std::size_t i = 0; i < kPartNames.size(); ++i)
        if (name == kPartNames[i]) return static_cast<Part>(i);
    return std::nullopt;
}

Bytes assemble(const PackageText& text) {
    const pkg::Package& p = text.package;
    Bytes out;
    // Appends the tail and says so when the package stops after this part.
    auto stops_after = [&](Part part) {
        if (!text.tail || text.tail->after != part) return false;
        append_bytes(out, text.tail->bytes);
        return true;
    };
    auto records = [&](auto& list, auto to_bytes) {
        for (const auto& record : list) append_bytes(out, to_bytes(record));
    };

    if (stops_after(Part::start)) return out;
    append_bytes(out, pkg::bounds_bytes(p.bounds));
    if (stops_after(Part::bounds)) return out;
    append_i16le(out, pkg::count_of(p.airport_count, p.airports));
    if (stops_after(Part::airport_count)) return out;
    records(p.airports, pkg::airport_bytes);
    if (stops_after(Part::airports)) return out;
    append_i16le(out, pkg::count_of(p.vor_count, p.vors));
    if (stops_after(Part::vor_count)) return out;
    append_bytes(out, pkg::vor_frequencies_bytes(p.vor_frequencies));
    if (stops_after(Part::vor_frequencies)) return out;
    records(p.vors, pkg::vor_bytes);
    if (stops_after(Part::vors)) return out;
    append_i16le(out, pkg::count_of(p.ndb_count, p.ndbs));
    if (stops_after(Part::ndb_count)) return out;
    records(p.ndbs, pkg::ndb_bytes);
    if (stops_after(Part::ndbs)) return out;
    append_i16le(out, pkg::count_of(p.point_count, p.points));
    if (stops_after(Part::point_count)) return out;
    records(p.points, pkg::point_bytes);
    if (stops_after(Part::points)) return out;
    append_i16le(out, pkg::count_of(p.object_count, p.objects));
    if (stops_after(Part::object_count)) return out;
    records(p.objects, pkg::object_bytes);
    if (stops_after(Part::objects)) return out;
    append_i16le(out, pkg::count_of(p.geo_area_count, p.geo_areas));
    if (stops_after(Part::geo_area_count)) return out;
    records(p.geo_areas, pkg::geo_area_bytes);
    if (stops_after(Part::geo_areas)) return out;
    append_i16le(out, pkg::count_of(p.atis_count, p.atis));
    if (stops_after(Part::atis_count)) return out;
    records(p.atis, pkg::atis_bytes);
    stops_after(Part::atis);
    return out;
}

}  // namespace zeb::text
