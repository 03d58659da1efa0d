#include "tools/zebmap/package_map.hpp"

#include <cmath>

#include "converter/exclusions/exclusion_lists.hpp"
#include "converter/records/package_sections.hpp"
#include "converter/records/units.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"
#include "tools/package_text/encodings.hpp"
#include "tools/package_text/package_text.hpp"

namespace zeb::map {

namespace {

std::string trimmed(std::string_view field) {
    std::string out;
    for (const char c : trimmed_field(field)) {
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x20 && b < 0x7F ? std::string(1, c) : format("\\x%02X", b);
    }
    return out;
}

template <std::size_t N>
std::string trimmed(const std::array<std::uint8_t, N>& bytes) {
    // The length N is passed along because a field filled to its last byte has no terminator to
    // stop at.
    return trimmed(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

// A point the given metres north and east of another.
LatLon offset(LatLon from, double north_m, double east_m) {
    const double lat = from.lat + north_m / kMetresPerDegree;
    const double lon = from.lon + east_m / (kMetresPerDegree * std::cos(from.lat * kPi / 180.0));
    return {lat, lon};
}

std::vector<LatLon> runway_outline(LatLon centre, double heading_degrees, double length_m, double width_m) {
    const double h = heading_degrees * kPi / 180.0;
    const double along_n = std::cos(h), along_e = std::sin(h);
    const double across_n = -along_e, across_e = along_n;
    const double l = length_m / 2, w = width_m / 2;
    std::vector<LatLon> ring;
    // Counter-clockwise seen from above: east of north first, then round.
    for (const auto& [a, c] : {std::pair{-1.0, -1.0}, std::pair{1.0, -1.0}, std::pair{1.0, 1.0}, std::pair{-1.0, 1.0}})
        ring.push_back(offset(centre, a * l * along_n + c * w * across_n, a * l * along_e + c * w * across_e));
    ring.push_back(ring.front());
    return ring;
}

std::string record_name(Section section, std::size_t i) {
    // Records are numbered from 1 in what the user sees, so index 0 is shown as 1.
    return format("%s %zu", section_info(section).record_name, i + 1);
}

}  // namespace

// The names are the keys of the section table, so map and package text use the same words. Runways
// are stored inside airports and take their key from kRunways instead.
const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::airport:
            return section_info(Section::airports).key;
        case Kind::runway:
            return kRunways.key;
        case Kind::vor:
            return section_info(Section::vors).key;
        case Kind::ndb:
            return section_info(Section::ndbs).key;
        case Kind::point:
            return section_info(Section::points).key;
        case Kind::object:
            return section_info(Section::objects).key;
        case Kind::geo_area:
            return section_info(Section::geo_areas).key;
        case Kind::atis:
            return section_info(Section::atis).key;
    }
    return "";
}

ExclusionLists exclusion_lists(const std::string& list_path, const std::vector<std::string>& arguments) {
    // The converter's error, which names no status of zebmap's, becomes one.
    try {
        return load_exclusion_lists(list_path, arguments);
    } catch (const ExclusionFileTooLong& e) {
        throw tools::ToolError(tools::kToolUsageOrFile, e.what());
    }
}

PackageMap map_package(std::span<const std::uint8_t> bytes, const ExclusionLists& ex, const std::string& path) {
    const text::ParsedPackage parsed = text::parse_package(bytes);
    const pkg::Package& package = parsed.text.package;
    // The converter refuses an ATIS entry whose length is below 16 before its
    // text, and so does the map, whether or not the package ends inside it.
    const auto refuse_short_atis = [&](std::size_t i, std::uint16_t length) {
        if (length < AtisRecord::kMinimumLength)
            throw RefusedPackage(path, record_name(Section::atis, i) + " has a length below 16");
    };
    for (std::size_t i = 0; i < package.atis.size(); ++i)
        refuse_short_atis(i, package.atis[i].stored_length());
    if (parsed.ends_inside) {
        const std::optional<text::Tail>& tail = parsed.text.tail;
        if (tail->after == Part::atis && tail->bytes.size() >= AtisRecord::kSize)
            refuse_short_atis(package.atis.size(), AtisRecord::kLength.load(tail->bytes.data()));
        throw RefusedPackage(path, parsed.damage);
    }

    PackageMap map;
    const std::string leaf = split_path(path).leaf;
    map.name = leaf.substr(0, leaf.find('.'));
    const AreaBounds& b = package.bounds;
    const LatLon south_west{metre_latitude(b.south), longitude32_degrees(b.west)};
    const LatLon north_east{metre_latitude(b.north), longitude32_degrees(b.east)};
    // Bounds whose west lies east of their east run across the 180th
    // meridian; bounds of no width or height are none.
    if (north_east.lat > south_west.lat && north_east.lon != south_west.lon) map.bounds = {south_west, north_east};

    for (std::size_t i = 0; i < package.airports.size(); ++i) {
        const pkg::Airport& a = package.airports[i];
        Feature f;
        f.kind = Kind::airport;
        f.record = record_name(Section::airports, i);
        f.label = trimmed(a.ident);
        f.ident = f.label;
        f.at = {metre_latitude(a.latitude), longitude32_degrees(a.longitude)};
        f.excluded = ex.airport_exclusions.find(a.ident) != nullptr;
        const int runways = pkg::count_of(a.runway_count, a.runways);
        f.detail = format("airport %s, range %u km, %d runway%s", f.label.c_str(), a.range, runways,
                          runways == 1 ? "" : "s");
        map.features.push_back(f);
        for (std::size_t k = 0; k < a.runways.size(); ++k) {
            const RunwayRecord& r = a.runways[k];
            Feature rf;
            rf.kind = Kind::runway;
            rf.record = format("%s, %s %zu", f.record.c_str(), kRunways.name, k + 1);
            rf.excluded = f.excluded;
            rf.at = {metre_latitude(r.latitude), longitude32_degrees(r.longitude)};
            const double heading = r.heading_degrees();
            rf.outline = runway_outline(rf.at, heading, feet_in_metres(r.length), feet_in_metres(r.width));
            rf.heading_degrees = heading;
            rf.length_ft = r.length;
            rf.width_ft = r.width;
            rf.elevation_ft = r.feet;
            rf.detail = format("runway of %s, heading %.0f°, %d × %d ft, elevation %d ft", f.label.c_str(), heading,
                               r.length, r.width, r.feet);
            map.features.push_back(rf);
        }
    }

    for (std::size_t i = 0; i < package.vors.size(); ++i) {
        const VorRecord& v = package.vors[i];
        Feature f;
        f.kind = Kind::vor;
        f.record = record_name(Section::vors, i);
        f.at = {beacon_latitude(v.latitude), longitude24_degrees(v.longitude)};
        const std::string mhz = text::megahertz(v.frequency);
        f.label = trimmed(v.ident) + " " + mhz.substr(0, mhz.find(' '));
        f.ident = trimmed(v.ident);
        f.name = trimmed(v.name);
        f.frequency = mhz;
        f.detail = format("VOR %s %s, %s", trimmed(v.ident).c_str(), trimmed(v.name).c_str(), mhz.c_str());
        f.range_km = kVorNominalRangeKm;
        f.excluded = ex.vor_exclusions.find(v.ident) != nullptr;
        map.features.push_back(f);
    }

    for (std::size_t i = 0; i < package.ndbs.size(); ++i) {
        const NdbRecord& n = package.ndbs[i];
        Feature f;
        f.kind = Kind::ndb;
        f.record = record_name(Section::ndbs, i);
        f.at = {beacon_latitude(n.latitude), longitude24_degrees(n.longitude)};
        std::string khz = text::ndb_kilohertz(n.frequency, n.frequency_ext);
        if (khz.empty()) khz = "frequency not decimal";
        f.label = trimmed(n.ident);
        f.ident = f.label;
        f.name = trimmed(n.name);
        f.frequency = khz;
        f.detail = format("NDB %s %s, %s, range %.1f km", f.label.c_str(), trimmed(n.name).c_str(), khz.c_str(),
                          ndb_range_km(n.range));
        f.range_km = ndb_range_km(n.range);
        f.excluded = ex.ndb_exclusions.find(n.ident) != nullptr;
        map.features.push_back(f);
    }

    for (std::size_t i = 0; i < package.points.size(); ++i) {
        const PointRecord& p = package.points[i];
        Feature f;
        f.kind = Kind::point;
        f.record = record_name(Section::points, i);
        f.at = {beacon_latitude(p.latitude), longitude24_degrees(p.longitude())};
        f.label = format("0x%02X", p.type);
        f.detail = format("point record of type 0x%02X", p.type);
        map.features.push_back(f);
    }

    for (std::size_t i = 0; i < package.objects.size(); ++i) {
        const SceneryObject& o = package.objects[i];
        Feature f;
        f.kind = Kind::object;
        f.record = record_name(Section::objects, i);
        f.at = {(o.lower_latitude + o.upper_latitude) / 2, (o.lower_longitude + o.upper_longitude) / 2};
        f.outline = {{o.lower_latitude, o.lower_longitude},
                     {o.lower_latitude, o.upper_longitude},
                     {o.upper_latitude, o.upper_longitude},
                     {o.upper_latitude, o.lower_longitude},
                     {o.lower_latitude, o.lower_longitude}};
        f.label = trimmed(o.ident);
        f.detail = f.label.empty() ? "scenery object" : "scenery object of " + f.label;
        f.excluded = ex.airport_exclusions.find(o.ident, 4) != nullptr;
        if (!std::isfinite(f.at.lat) || !std::isfinite(f.at.lon)) f.located = false;
        map.features.push_back(f);
    }

    for (std::size_t i = 0; i < package.geo_areas.size(); ++i) {
        const pkg::GeoArea& g = package.geo_areas[i];
        Feature f;
        f.kind = Kind::geo_area;
        f.record = record_name(Section::geo_areas, i);
        f.located = false;
        f.label = trimmed(g.name);
        for (const GeoAreaEntry& e : g.entries) f.entries.push_back(trimmed(e.data));
        f.detail = format("geographic area %s, %d entries", f.label.c_str(), pkg::count_of(g.entry_count, g.entries));
        map.features.push_back(f);
    }

    for (std::size_t i = 0; i < package.atis.size(); ++i) {
        const pkg::Atis& a = package.atis[i];
        Feature f;
        f.kind = Kind::atis;
        f.record = record_name(Section::atis, i);
        f.at = {beacon_latitude(a.latitude), longitude24_degrees(a.longitude())};
        f.label = format("ATIS %u", a.codes[0] & 0x3F);
        f.detail = "ATIS: " + trimmed(a.text);
        map.features.push_back(f);
    }
    return map;
}

bool within(const std::pair<LatLon, LatLon>& box, LatLon p) {
    const auto& [sw, ne] = box;
    if (p.lat < sw.lat || p.lat > ne.lat) return false;
    if (crosses_meridian(box)) return p.lon >= sw.lon || p.lon <= ne.lon;
    return p.lon >= sw.lon && p.lon <= ne.lon;
}

void crop(PackageMap& map, LatLon south_west, LatLon north_east) {
    const std::pair box{south_west, north_east};
    std::erase_if(map.features, [&](const Feature& f) { return f.located && !within(box, f.at); });
    map.view = box;
}

}  // namespace zeb::map
